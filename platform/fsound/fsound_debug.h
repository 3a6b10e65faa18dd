// fsound_debug.h -- what the sound library offers tools and tests beyond the FSOUND_* calls.
#pragma once

// From now on every FSOUND_* call is written to path, one a line with its arguments and result;
// null stops logging.
void fsound_call_log_open(const char* path);

struct FSOUND_SAMPLE;
// The sample named by the last FSOUND_PlaySound call on a channel, whether or not it played (before a
// successful start every call is refused, and the handle is never looked at); null when none since
// the last reset. Lets tests see which effect the game asked for without a sound device.
FSOUND_SAMPLE* fsound_debug_last_request(int channel);
void fsound_debug_reset();
