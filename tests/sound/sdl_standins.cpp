// sdl_standins.cpp -- sound_ok lives with the start-up code, which links SDL's start-up calls into
// this test. Weak stand-ins let the test link whether or not the simulated platform in use defines
// them; wherever it does, its definitions win. None of them is called here.
#include <SDL.h>

extern "C" {
__attribute__((weak)) char* SDL_GetError(void) { return const_cast<char*>(""); }
__attribute__((weak)) int SDL_Init(Uint32) { return -1; }
__attribute__((weak)) void SDL_Quit(void) {}
__attribute__((weak)) SDL_Surface* SDL_SetVideoMode(int, int, int, Uint32) { return nullptr; }
__attribute__((weak)) int SDL_ShowCursor(int) { return 0; }
__attribute__((weak)) void SDL_WM_SetCaption(const char*, const char*) {}
}
