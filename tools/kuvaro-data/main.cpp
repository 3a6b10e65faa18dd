// main.cpp -- kuvaro-data: the data-file tool for content makers, modders and the tests.
#include <cstdio>
#include <cstring>

#include "commands.h"

// Printed on stderr when no command, or an unknown one, is given.
static const char usage[] =
    "usage: kuvaro-data COMMAND ...\n"
    "  dump FILE        print what the game reads from a sprite pack (.ssp) or character file (.sch)\n"
    "                   as JSON; a refused file prints the reason on stderr and exits 1\n"
    "  check DIR        load a data folder as the game does at start-up; one line per problem,\n"
    "                   exit 0 when the game can start, 1 otherwise\n"
    "  render FILE.ssp GROUP INDEX X Y FLAGS OUT.png\n"
    "                   draw one frame as the game draws it\n"
    "  sheet FILE.sch OUT.png\n"
    "                   draw every move of a character, step by step\n";

int main(int argc, char** argv)
{
    // Names must match exactly; each subcommand gets argc and argv shifted past the program name
    // and the command word, so its argv[0] is its first argument.
    if (argc >= 2) {
        if (!std::strcmp(argv[1], "dump"))
            return data_dump_command(argc - 2, argv + 2);
        if (!std::strcmp(argv[1], "check"))
            return data_check_command(argc - 2, argv + 2);
        if (!std::strcmp(argv[1], "render"))
            return data_render_command(argc - 2, argv + 2);
        if (!std::strcmp(argv[1], "sheet"))
            return data_sheet_command(argc - 2, argv + 2);
    }
    // Also reached with no arguments at all; exit 2 marks a usage error, as the subcommands use
    // it.
    std::fputs(usage, stderr);
    return 2;
}
