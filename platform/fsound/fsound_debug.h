// fsound_debug.h -- what the sound library offers tools and tests beyond the FSOUND_* calls.
#pragma once

// From now on every FSOUND_* call is written to path, one a line with its arguments and result;
// null stops logging.
void fsound_call_log_open(const char* path);
