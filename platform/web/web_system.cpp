// web_system.cpp -- SDL's start and stop in the browser, and the platform calls a browser has no
// use for: the page is the window, and there are no signals to stop the game with.
#include <cstdio>

#include "app/platform.h"
#include "web.h"

static Uint32 started_parts;
static char error_text[256];

void platform_start() {}

void stop_signal_check() {}

void platform_idle()
{
    // A loop waiting for a key: a sixtieth of a second is as soon as the page could show its answer.
    web_wait(SDL_GetTicks() + 16);
}

// The deadline the last sleep was for: the frame's wait sleeps once, and spends what the timer left
// of it polling, as the desktop spends the whole wait.
static uint32_t slept_for;
static bool slept;
// A browser's timer fires up to a millisecond or so after it was asked to: the sleep ends this much
// before the deadline, and the frame then starts on its deadline, not wherever the timer lands.
constexpr uint32_t WAKE_EARLY_MS = 1;

void platform_idle_until(uint32_t deadline)
{
    // The round polls between its looks at the clock: what came during the last sleep is read in
    // this frame, the sleep waiting until it has been.
    if (web_events_queued() != 0 || (slept && deadline == slept_for))
        return;
    slept = true;
    slept_for = deadline;
    web_wait(deadline - WAKE_EARLY_MS);
}

int SDL_Init(Uint32 flags)
{
    started_parts |= flags & SDL_INIT_EVERYTHING;
    return 0;
}

int SDL_InitSubSystem(Uint32 flags)
{
    started_parts |= flags & SDL_INIT_EVERYTHING;
    return 0;
}

void SDL_QuitSubSystem(Uint32 flags)
{
    started_parts &= ~flags;
}

Uint32 SDL_WasInit(Uint32 flags)
{
    return started_parts & (flags == 0 ? SDL_INIT_EVERYTHING : flags);
}

void SDL_Quit()
{
    started_parts = 0;
}

char* SDL_GetError()
{
    return error_text;
}

// The video part's one failure, a mode the page's canvas does not have.
void web_set_error(const char* text)
{
    std::snprintf(error_text, sizeof error_text, "%s", text);
}
