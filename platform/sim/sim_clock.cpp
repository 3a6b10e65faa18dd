// sim_clock.cpp -- the virtual millisecond clock: SDL_GetTicks, SDL_Delay and the run's deadline.
#include <cstdio>
#include <cstdlib>

#include "sim_internal.h"

static uint32_t clock_ms;
static uint32_t deadline_ms;

uint32_t sim_now()
{
    return clock_ms;
}

void sim_advance(uint32_t ms)
{
    clock_ms += ms;
    sim_audio_catch_up();
    sim_hook_clock();
    if (deadline_ms != 0 && clock_ms > deadline_ms) {
        std::fprintf(stderr, "The virtual clock passed the limit of %u ms; the run is stopped.\n",
                     deadline_ms);
        // Not exit: the game is stopped mid-play, and the sound library's decoder thread may still
        // run, which static destructors would not survive. Runners finish their files in
        // at_quick_exit handlers.
        sim_finish();
        std::quick_exit(3);
    }
}

void sim_set_deadline(uint32_t ms)
{
    deadline_ms = ms;
}

void sim_clock_reset()
{
    clock_ms = 0;
    deadline_ms = 0;
}

Uint32 SDL_GetTicks()
{
    sim_advance(1);
    return clock_ms;
}

void SDL_Delay(Uint32 ms)
{
    sim_advance(ms);
}
