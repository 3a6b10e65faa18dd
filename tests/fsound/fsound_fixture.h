// fsound_fixture.h -- what the sound library's tests share: the library started without a device
// so the test drives the mixer itself, the fixture files, mixing into a buffer, and OGG images
// made and damaged in memory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fsound.h"
#include "fsound_debug.h"
#include "fsound_output.h"

// The fixtures were made by tests/fixtures/sound/make-fixtures.sh with sox and oggenc.
inline std::string sound_fixture(const std::string& name)
{
    return std::string(KUVARO_SOURCE_DIR) + "/tests/fixtures/sound/" + name;
}

std::vector<uint8_t> read_bytes(const std::string& path);

// Interleaved stereo frames straight from fsound_mix, `chunk` frames per call as a device would.
std::vector<int16_t> mix_frames(int frames, int chunk = 512);
// Root mean square of frames [from, to) of interleaved stereo, both sides: about 11585 for a
// half-scale tone, 0 for silence.
double rms(const std::vector<int16_t>& out, size_t from, size_t to);

// The library started on the manual output at 44100 Hz, 32 channels; closed afterwards.
class SoundLibrary : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    FSOUND_SAMPLE* load_fixture_sample(const std::string& name);
};

// A RIFF WAVE image of 16-bit PCM, built in memory for cases no tool would write.
std::vector<uint8_t> wav_image(int channels, int rate, int bits, const std::vector<int16_t>& samples);

// An OGG Vorbis image of interleaved 16-bit PCM, encoded here with libvorbisenc (the encoder the
// game's music is made with) at a low quality, as the music is.
std::vector<uint8_t> ogg_image(int channels, int rate, const std::vector<int16_t>& samples);
// A 441 Hz tone at half scale, `frames` frames of `channels` channels at `rate` Hz.
std::vector<int16_t> tone(int channels, int rate, int frames);

// Where each page of an OGG image starts and how long it is, header included.
struct OggPage {
    size_t at;
    size_t header;  // bytes of the page header and its segment table
    size_t length;  // the whole page
};
std::vector<OggPage> ogg_pages(const std::vector<uint8_t>& image);
// Recomputes a page's checksum after a change, so only what was changed is wrong with it.
void ogg_page_reseal(std::vector<uint8_t>* image, const OggPage& page);
