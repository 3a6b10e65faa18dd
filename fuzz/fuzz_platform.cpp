// fuzz_platform.cpp -- the two platform calls the readers make, standing in for SDL and the sound
// library so the fuzz targets build from the readers alone (and so the seed generator can take the
// sound images out of a character file).
#include <SDL.h>

#include <cstdio>
#include <string>

#include "fsound.h"

// Set by the seed generator: every image handed over is also saved there as sample-N.wav.
const char* fuzz_sample_dump_dir = nullptr;

Uint32 SDL_MapRGB(const SDL_PixelFormat* const, const Uint8 r, const Uint8 g, const Uint8 b)
{
    return (static_cast<Uint32>(r) << 16) | (static_cast<Uint32>(g) << 8) | b;
}

// Before the library starts it refuses every sample; the reader must cope with that anyway.
// Reading every byte handed over lets the sanitizer see a length that overstates the buffer.
FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char* data, unsigned int, unsigned int length)
{
    volatile unsigned sum = 0;
    for (unsigned i = 0; i < length; i++)
        sum = sum + static_cast<unsigned char>(data[i]);
    if (fuzz_sample_dump_dir) {
        static int saved = 0;
        const std::string path = std::string(fuzz_sample_dump_dir) + "/sample-" + std::to_string(++saved) + ".wav";
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(data, 1, length, file);
            std::fclose(file);
        }
    }
    return nullptr;
}
