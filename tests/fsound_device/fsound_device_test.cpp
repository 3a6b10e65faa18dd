// fsound_device_test.cpp -- the library on SDL's audio device: SDL's disk driver stands in for a
// sound card and writes the device's stream to a file, which must hold the music that was played.
#include <gtest/gtest.h>
#include <SDL.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fsound.h"

static std::string fixture(const std::string& name)
{
    return std::string(KUVARO_SOURCE_DIR) + "/tests/fixtures/sound/" + name;
}

// SDL as the game starts it: timer and video; the library starts the audio part itself.
static void start_sdl(const char* audio_driver)
{
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", audio_driver, 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO), 0) << SDL_GetError();
}

TEST(FsoundDevice, no_usable_device_fails_with_code_3)
{
    start_sdl("no-such-driver");
    EXPECT_FALSE(FSOUND_Init(44100, 32, 2));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INIT);
    SDL_Quit();
}

TEST(FsoundDevice, music_reaches_the_device)
{
    std::string capture = std::string(DEVICE_SCRATCH_DIR) + "/device.raw";
    std::remove(capture.c_str());
    setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);
    start_sdl("disk");
    if (!FSOUND_Init(44100, 32, 2)) {
        SDL_Quit();
        GTEST_SKIP() << "SDL's disk audio driver cannot run here (error " << FSOUND_GetError() << ")";
    }
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(fixture("tone22_mono.ogg").c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    unsigned int length = FSOUND_Stream_GetLength(s);
    ASSERT_EQ(FSOUND_Stream_Play(0, s), 0);
    // The game's wait for its start jingle, with a bound so a fault fails instead of hanging.
    auto start = std::chrono::steady_clock::now();
    while (FSOUND_Stream_GetPosition(s) < length)
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    SDL_Delay(100);
    FSOUND_Stream_Stop(s);
    FSOUND_Stream_Close(s);
    FSOUND_Close();
    SDL_Quit();

    std::ifstream in(capture, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t frames = bytes.size() / 4;
    // The device wrote at least the half second of music, as 16-bit stereo at 44100 Hz.
    ASSERT_GE(frames, length) << capture;
    const int16_t* pcm = reinterpret_cast<const int16_t*>(bytes.data());
    double sum = 0;
    int peak = 0;
    int crossings = 0;
    for (size_t f = 0; f < frames; ++f) {
        sum += static_cast<double>(pcm[2 * f]) * pcm[2 * f];
        peak = std::max(peak, std::abs(static_cast<int>(pcm[2 * f])));
        if (f > 0 && (pcm[2 * f] >= 0) != (pcm[2 * f - 2] >= 0))
            ++crossings;
    }
    // A half-scale 441 Hz tone for half a second: 441 sign changes, peak near 16384.
    EXPECT_GT(std::sqrt(sum / static_cast<double>(frames)), 2000.0);
    EXPECT_NEAR(peak, 16384, 2000);
    EXPECT_NEAR(crossings, 441, 10);
}
