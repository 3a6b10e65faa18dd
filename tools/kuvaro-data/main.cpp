// main.cpp -- kuvaro-data: the data-file tool for content makers, modders and the tests.
#include <cstdio>
#include <cstring>

#include "commands.h"

int main(int argc, char** argv)
{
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
    std::fprintf(stderr, "usage: kuvaro-data dump FILE | check DIR | render FILE.ssp GROUP INDEX X Y FLAGS OUT.png"
                         " | sheet FILE.sch OUT.png\n");
    return 2;
}
