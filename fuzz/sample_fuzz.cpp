// sample_fuzz.cpp -- fuzz target: sound file images (WAV, OGG) handed to FSOUND_Sample_Load, as the
// character reader hands over the samples of a character file; a sample that loads is played and
// mixed for a moment, so its length and frames are used the way the game uses them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "fsound.h"
#include "fsound_debug.h"
#include "fsound_output.h"

namespace {
constexpr int MIX_RATE = 44100;
constexpr int CHANNELS = 32;
constexpr int MIX_FRAMES = 1024;
int16_t mixed[2 * MIX_FRAMES];
}  // namespace

// No device: the library starts with manual output and this target drives the mixer itself.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fsound_debug_manual_output(true);
    FSOUND_Init(MIX_RATE, CHANNELS, 0);
    // The library's threads must be stopped before the process ends, as the game does at shutdown.
    std::atexit(FSOUND_Close);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FSOUND_SAMPLE* sample =
        FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(data), FSOUND_LOADMEMORY, static_cast<unsigned>(size));
    if (!sample)
        return 0;
    FSOUND_PlaySound(0, sample);
    FSOUND_PlaySound(FSOUND_FREE, sample);
    // Long enough to reach the end of the short ones: a sample's last frame is read too.
    for (int block = 0; block < 4; block++)
        fsound_mix(mixed, MIX_FRAMES);
    // The library keeps every sample until it closes; letting them go here, rather than restarting
    // the library, spares a decoder thread started and joined for every sample that loads.
    fsound_debug_release_samples();
    return 0;
}
