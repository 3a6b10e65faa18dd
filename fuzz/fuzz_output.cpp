// fuzz_output.cpp -- the sound library's output stage for the fuzz targets: there is no device, the
// library runs with manual output and the target calls the mixer itself.
#include "fsound_output.h"

bool fsound_output_open(int, int)
{
    return false;
}

void fsound_output_close() {}
void fsound_output_lock() {}
void fsound_output_unlock() {}
void fsound_output_idle() {}
