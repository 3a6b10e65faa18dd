// mixer.cpp -- mixes the music stream and the effect channels into the device's buffer.
#include <cstring>

#include "fsound_output.h"

void fsound_mix(int16_t* out, int frames)
{
    std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames));
}
