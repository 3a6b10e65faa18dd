// fsound_debug.h -- what the sound library offers tools and tests beyond the FSOUND_* calls.
#pragma once

// From now on every FSOUND_* call is written to path, one a line with its arguments and result;
// null stops logging. Samples and streams are named by creation number since the library started
// ("sample#3", "stream#1"), so two runs give the same lines. A run of position queries on one
// stream (a busy wait) becomes one line with the last result and the number of calls.
void fsound_call_log_open(const char* path);

struct FSOUND_SAMPLE;
// The sample named by the last FSOUND_PlaySound call on a channel, whether or not it played (before a
// successful start every call is refused, and the handle is never looked at); null when none since
// the last reset. Lets tests see which effect the game asked for without a sound device.
FSOUND_SAMPLE* fsound_debug_last_request(int channel);
void fsound_debug_reset();

// On: the next FSOUND_Init opens no device and succeeds; the caller drives the mixer itself by
// calling fsound_mix (fsound_output.h), from its own thread or another. Off by default.
void fsound_debug_manual_output(bool on);
// Whether a sample or a stream plays on the channel now.
bool fsound_debug_channel_busy(int channel);
// Length of a loaded sample in frames at the mix rate; 0 for a handle the library does not hold.
unsigned int fsound_debug_sample_frames(const FSOUND_SAMPLE* sample);
// Silences every channel that plays a sample and frees every loaded sample, as FSOUND_Close does,
// while the library stays started: lets a fuzz target load millions of samples without restarting
// the library (and its decoder thread) for each. Earlier handles must not be used again.
void fsound_debug_release_samples();
