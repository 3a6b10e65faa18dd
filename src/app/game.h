// game.h -- the program's spine: start-up, the top-level flow, shutdown, and the program-wide
// state start-up creates (the screen, sound status, the background pack).
#pragma once
#include <SDL.h>
#include "data/sprite_pack.h"

// All set by game_init and alive until the process ends.
extern SDL_Surface* screen;
extern bool sound_ok;
extern SpritePack background_pack;

extern "C" int SDL_main(int argc, char* argv[]);
void game_init();
void game_shutdown();
