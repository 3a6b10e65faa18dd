// dump_command.cpp -- kuvaro-data dump.
#include <cstdio>

#include "commands.h"

int data_dump_command(int, char**)
{
    std::fprintf(stderr, "kuvaro-data dump: not built yet\n");
    return 2;
}
