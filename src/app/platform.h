// platform.h -- the little the game asks of the machine it runs on beyond SDL and the sound library:
// what only a desktop has (stop signals, the scaling of its screen) and the waits that a browser
// must turn into turns of its page. Each platform answers at link time: the desktop
// (platform/sdlmain), the simulated one (platform/sim) and the browser (platform/web).
#pragma once
#include <cstdint>

// First thing at start-up, before SDL_Init.
void platform_start();

// When a stop signal (SIGTERM, SIGINT) has come: the game's shutdown, then the process ends by it.
// Every loop that waits calls it at least once a frame; a platform without signals does nothing.
void stop_signal_check();

// A loop waiting for a key or a sound (title, menu, jingle) found nothing to do this time round.
// The desktop returns at once and the loop goes on polling, as the game always has; the browser
// lets its page draw, take keys and play sound for a moment.
void platform_idle();

// The frame clock's wait has nothing to do before the SDL tick `deadline`. The desktop returns at
// once; the browser sleeps until then, unless events are already waiting to be polled.
void platform_idle_until(uint32_t deadline);
