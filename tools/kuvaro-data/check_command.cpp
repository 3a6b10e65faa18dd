// check_command.cpp -- kuvaro-data check.
#include <cstdio>

#include "commands.h"

int data_check_command(int, char**)
{
    std::fprintf(stderr, "kuvaro-data check: not built yet\n");
    return 2;
}
