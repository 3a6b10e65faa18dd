// sheet_command.cpp -- kuvaro-data sheet.
#include <cstdio>

#include "commands.h"

int data_sheet_command(int, char**)
{
    std::fprintf(stderr, "kuvaro-data sheet: not built yet\n");
    return 2;
}
