// sim_audio.cpp -- the sound library's output on the virtual clock.
#include "fsound_output.h"

bool fsound_output_open(int, int) { return false; }
void fsound_output_close() {}
void fsound_output_lock() {}
void fsound_output_unlock() {}
void fsound_output_idle() {}
