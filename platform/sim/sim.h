// sim.h -- the simulated platform's own controls, for tests and kuvaro-sim: the SDL 1.2 calls the
// game makes, served over an in-memory RGB565 screen, a virtual clock and a scripted keyboard.
#pragma once
#include <SDL.h>

// The RGB565 pixel format of the simulated screen, usable before any video mode is set.
const SDL_PixelFormat* sim_screen_format();
