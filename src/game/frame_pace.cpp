// frame_pace.cpp -- the frame clock shared by the round loop and the round-end show.
#include "game/frame_pace.h"

#include <SDL.h>

#include "app/platform.h"
#include "game/match_flow.h"

PaceRule pace_rule = PaceRule::FROM_DEADLINE;

void pace_frame_start(FramePace* pace)
{
    if (pace->running && pace_rule == PaceRule::FROM_DEADLINE)
        pace->deadline += FRAME_MS;
    else
        pace->deadline = SDL_GetTicks() + FRAME_MS;
    pace->running = true;
    pace->first_look = true;
}

bool pace_frame_over(FramePace* pace)
{
    const uint32_t now = SDL_GetTicks();
    // Signed, so the comparison holds across the tick counter's wrap after 49 days.
    const bool over = static_cast<int32_t>(now - pace->deadline) >= 0;
    if (over && pace->first_look)
        pace->deadline = now;
    pace->first_look = false;
    if (!over)
        platform_idle_until(pace->deadline);
    return over;
}
