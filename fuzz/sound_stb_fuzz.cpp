// sound_stb_fuzz.cpp -- fuzz target: the sound library as the browser builds it (stb_vorbis, no
// decoder thread). Each input is loaded as a sample, as the character reader hands one over, and
// opened as a music stream from a file, as the game opens its music: a stream that opens is looped
// past its end, played again from the top, and mixed, so its length, rewind and ring are used the
// way the game uses them. A mutated page fails its checksum, and the library gives stb_vorbis no
// page from there on; so the input is also tried with every page's checksum made right, which
// lets what the mutations did to the pages reach stb_vorbis itself.
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "fsound.h"
#include "fsound_debug.h"
#include "fsound_output.h"
#include "ogg_scan.h"

namespace {
constexpr int MIX_RATE = 44100;
constexpr int CHANNELS = 32;
constexpr int MIX_FRAMES = 1024;
int16_t mixed[2 * MIX_FRAMES];
std::string music_path;  // the file each input is written to for the stream path

void close_library()
{
    FSOUND_Close();
    unlink(music_path.c_str());
}

std::vector<uint8_t> resealed(const uint8_t* data, size_t size)
{
    std::vector<uint8_t> copy(data, data + size);
    size_t at = 0;
    while (size - at >= 27 && std::memcmp(copy.data() + at, "OggS", 4) == 0) {
        size_t segments = copy[at + 26];
        if (size - at - 27 < segments)
            break;
        size_t page = 27 + segments;
        for (size_t i = 0; i < segments; ++i)
            page += copy[at + 27 + i];
        if (page > size - at)
            break;
        uint32_t checksum = ogg_page_checksum(copy.data() + at, page);
        for (int i = 0; i < 4; ++i)
            copy[at + 22 + static_cast<size_t>(i)] = static_cast<uint8_t>(checksum >> (8 * i));
        at += page;
    }
    return copy;
}

void sample_path(const uint8_t* data, size_t size)
{
    FSOUND_SAMPLE* sample =
        FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(data), FSOUND_LOADMEMORY, static_cast<unsigned>(size));
    if (!sample)
        return;
    FSOUND_PlaySound(1, sample);
    for (int block = 0; block < 4; block++)
        fsound_mix(mixed, MIX_FRAMES);
    fsound_debug_release_samples();
}

void stream_path(const uint8_t* data, size_t size)
{
    int fd = open(music_path.c_str(), O_WRONLY | O_TRUNC);
    if (fd < 0 || write(fd, data, size) != static_cast<ssize_t>(size)) {
        std::perror(music_path.c_str());
        std::abort();
    }
    close(fd);
    FSOUND_STREAM* stream = FSOUND_Stream_OpenFile(music_path.c_str(), FSOUND_LOOP_NORMAL, 0);
    if (!stream)
        return;
    FSOUND_Stream_GetLength(stream);
    FSOUND_Stream_Play(0, stream);
    for (int block = 0; block < 4; block++)
        fsound_mix(mixed, MIX_FRAMES);
    FSOUND_Stream_GetPosition(stream);
    FSOUND_Stream_Play(0, stream);  // again: rewinds the decoder wherever it was
    fsound_mix(mixed, MIX_FRAMES);
    FSOUND_Stream_Close(stream);
}
}  // namespace

// No device: the library starts with manual output and this target drives the mixer itself.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    char path[] = "/tmp/fuzz-music-XXXXXX";
    int fd = mkstemp(path);
    if (fd < 0) {
        std::perror("mkstemp");
        std::abort();
    }
    close(fd);
    music_path = path;
    fsound_debug_manual_output(true);
    FSOUND_Init(MIX_RATE, CHANNELS, 0);
    std::atexit(close_library);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    sample_path(data, size);
    std::vector<uint8_t> sealed = resealed(data, size);
    if (size > 0 && std::memcmp(sealed.data(), data, size) != 0)
        sample_path(sealed.data(), size);
    stream_path(sealed.data(), size);
    return 0;
}
