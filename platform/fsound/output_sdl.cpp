// output_sdl.cpp -- the sound library's output on SDL's audio device.
#include "fsound_output.h"

bool fsound_output_open(int, int) { return false; }
void fsound_output_close() {}
void fsound_output_lock() {}
void fsound_output_unlock() {}
void fsound_output_idle() {}
