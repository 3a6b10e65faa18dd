// output_none.cpp -- an output stage with no device, for programs that start the library with
// manual output and call the mixer themselves: the fuzz targets and fsound_web's native tests.
#include "fsound_output.h"

bool fsound_output_open(int, int)
{
    return false;
}

void fsound_output_close() {}
void fsound_output_lock() {}
void fsound_output_unlock() {}
void fsound_output_idle() {}
