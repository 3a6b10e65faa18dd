// sdlmain.cpp -- the process entry on Linux, where SDL 1.2 has no entry library: it hands over to
// SDL_main just as that library does on the platforms that have one.
#include "app/game.h"

int main(int argc, char* argv[])
{
    return SDL_main(argc, argv);
}
