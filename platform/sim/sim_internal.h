// sim_internal.h -- what the files of the simulated platform share among themselves and no one else.
#pragma once
#include "sim.h"

// The status record, writable by the files that keep it current.
SimStatus* sim_status_mut();

// Each file's part of sim_reset / sim_finish.
void sim_clock_reset();
void sim_events_reset();
void sim_video_reset();
void sim_system_reset();
void sim_audio_reset();
void sim_audio_finish();
void sim_system_finish();

// The clock moved: mix what the sound device would have played by now.
void sim_audio_catch_up();

// One line in the call log, if one is open.
void sim_call_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Sets the text SDL_GetError returns.
void sim_set_error(const char* text);
// The text of the video failure switch, or null when it is off.
const char* sim_video_failure();
