// commands.h -- the subcommands of kuvaro-data, one file each; main.cpp dispatches on the first word.
// Each takes the arguments after its own name and returns the process exit status.
#pragma once

int data_dump_command(int argc, char** argv);    // dump FILE
int data_check_command(int argc, char** argv);   // check DIR
int data_render_command(int argc, char** argv);  // render FILE.ssp GROUP INDEX X Y FLAGS OUT.png
int data_sheet_command(int argc, char** argv);   // sheet FILE.sch OUT.png
