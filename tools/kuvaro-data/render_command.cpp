// render_command.cpp -- kuvaro-data render.
#include <cstdio>

#include "commands.h"

int data_render_command(int, char**)
{
    std::fprintf(stderr, "kuvaro-data render: not built yet\n");
    return 2;
}
