// desktop_platform.cpp -- what only the desktop does for the game: stop signals, sharp pixels from
// sdl12-compat, and waits that go on polling.
#include <cstdlib>

#include "stop_signal.h"

void platform_start()
{
    stop_signal_install();
    // SDL 1.2 runs on SDL 2 here, which scales the 320x240 screen to the display with linear
    // filtering unless told otherwise: smeared outlines. A player's own choice is left alone.
    setenv("SDL12COMPAT_SCALE_METHOD", "nearest", 0);
}

// The game's waits poll SDL's events in a busy loop: the desktop has nothing to add.
void platform_idle() {}

void platform_idle_until(uint32_t) {}
