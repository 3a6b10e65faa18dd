// sim_system.cpp -- SDL's start and stop on the simulated platform: SDL_Init and its subsystems,
// SDL_Quit, the error text and the switches that make start-up fail; the call log; the status
// record and the reset that lets one process run many scenarios.
#include <cstdarg>
#include <cstdio>

#include "sim_internal.h"

// The mouse pointer shows until the game hides it.
static SimStatus status = [] {
    SimStatus s{};
    s.cursor_shown = 1;
    return s;
}();
static char error_text[512];
static char init_failure[512];
static bool init_fails;
static char video_failure[512];
static bool video_fails;
static FILE* call_log;
static char call_log_buffer[4096];  // stdio would otherwise allocate its own at the first line

SimStatus* sim_status_mut()
{
    return &status;
}

const SimStatus* sim_status()
{
    return &status;
}

void sim_set_error(const char* text)
{
    std::snprintf(error_text, sizeof error_text, "%s", text ? text : "");
}

static void set_switch(char* buffer, size_t size, bool* on, const char* text)
{
    *on = text != nullptr;
    std::snprintf(buffer, size, "%s", text ? text : "");
}

void sim_fail_init(const char* text)
{
    set_switch(init_failure, sizeof init_failure, &init_fails, text);
}

void sim_fail_video(const char* text)
{
    set_switch(video_failure, sizeof video_failure, &video_fails, text);
}

const char* sim_video_failure()
{
    return video_fails ? video_failure : nullptr;
}

bool sim_set_call_log(const char* path)
{
    if (call_log)
        std::fclose(call_log);
    call_log = path ? std::fopen(path, "w") : nullptr;
    if (call_log)
        std::setvbuf(call_log, call_log_buffer, _IOFBF, sizeof call_log_buffer);
    return !path || call_log;
}

void sim_call_log(const char* format, ...)
{
    if (!call_log)
        return;
    va_list args;
    va_start(args, format);
    std::vfprintf(call_log, format, args);
    va_end(args);
    std::fputc('\n', call_log);
    // The game may end the process at any moment (exit(-1) after a failed start-up).
    std::fflush(call_log);
}

void sim_system_reset()
{
    status = SimStatus{};
    status.cursor_shown = 1;
    error_text[0] = '\0';
    sim_fail_init(nullptr);
    sim_fail_video(nullptr);
}

void sim_system_finish()
{
    sim_set_call_log(nullptr);
}

void sim_reset()
{
    sim_finish();
    sim_system_reset();
    sim_clock_reset();
    sim_events_reset();
    sim_video_reset();
    sim_audio_reset();
}

void sim_finish()
{
    sim_audio_finish();
    sim_system_finish();
}

int SDL_Init(Uint32 flags)
{
    status.init_calls++;
    int result = 0;
    if (init_fails) {
        sim_set_error(init_failure);
        result = -1;
    } else {
        status.init_flags |= flags & SDL_INIT_EVERYTHING;
    }
    sim_call_log("SDL_Init(0x%x) = %d", flags, result);
    return result;
}

int SDL_InitSubSystem(Uint32 flags)
{
    status.init_flags |= flags & SDL_INIT_EVERYTHING;
    sim_call_log("SDL_InitSubSystem(0x%x) = 0", flags);
    return 0;
}

void SDL_QuitSubSystem(Uint32 flags)
{
    status.init_flags &= ~flags;
    if (flags & SDL_INIT_VIDEO)
        status.video_open = false;
    sim_call_log("SDL_QuitSubSystem(0x%x)", flags);
}

Uint32 SDL_WasInit(Uint32 flags)
{
    if (flags == 0)
        flags = SDL_INIT_EVERYTHING;
    return status.init_flags & flags;
}

void SDL_Quit()
{
    status.quit_calls++;
    status.init_flags = 0;
    status.video_open = false;
    sim_call_log("SDL_Quit()");
}

char* SDL_GetError()
{
    sim_call_log("SDL_GetError() = \"%s\"", error_text);
    return error_text;
}
