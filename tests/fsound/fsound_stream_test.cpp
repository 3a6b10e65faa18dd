// fsound_stream_test.cpp -- music streams: lengths and positions at the mix rate, the end of a
// one-shot stream, a looped stream crossing its end, and a device that stops taking sound and
// comes back.
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "fsound_fixture.h"

// Sample-to-sample steps of a 441 Hz tone at half scale stay near 2*pi*441/44100 * 16384 = 1029;
// a gap or a jump at a seam shows as a step many times that.
constexpr int SMOOTH_STEP = 1600;

static int largest_step(const std::vector<int16_t>& out, size_t from, size_t to)
{
    int largest = 0;
    for (size_t f = from + 1; f < to; ++f)
        for (int c = 0; c < 2; ++c)
            largest = std::max(largest, std::abs(out[2 * f + c] - out[2 * (f - 1) + c]));
    return largest;
}

TEST_F(SoundLibrary, lengths_are_in_frames_of_the_mix_rate)
{
    struct Case {
        const char* file;
        unsigned int length;
    } cases[] = {
        {"tone44_stereo.ogg", 44100},  // one second at 44100 Hz
        {"tone22_mono.ogg", 22050},    // half a second at 22050 Hz, resampled
    };
    for (const Case& c : cases) {
        FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture(c.file).c_str(), 0, 0);
        ASSERT_NE(s, nullptr) << c.file;
        EXPECT_EQ(FSOUND_Stream_GetLength(s), c.length) << c.file;
        EXPECT_EQ(FSOUND_Stream_GetPosition(s), 0u) << c.file;
        FSOUND_Stream_Close(s);
    }
}

TEST_F(SoundLibrary, one_shot_stream_reaches_its_length_and_falls_silent)
{
    for (const char* file : {"tone44_stereo.ogg", "tone22_mono.ogg"}) {
        FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture(file).c_str(), 0, 0);
        ASSERT_NE(s, nullptr);
        unsigned int length = FSOUND_Stream_GetLength(s);
        ASSERT_EQ(FSOUND_Stream_Play(0, s), 0);
        std::vector<int16_t> first = mix_frames(10000);
        EXPECT_EQ(FSOUND_Stream_GetPosition(s), 10000u) << file;
        EXPECT_GT(rms(first, 1000, 10000), 9000.0) << file;  // a half-scale tone: about 11585
        std::vector<int16_t> rest = mix_frames(static_cast<int>(length));
        EXPECT_GE(FSOUND_Stream_GetPosition(s), length) << file;
        EXPECT_FALSE(fsound_debug_channel_busy(0)) << file;
        // Past the end there is silence, not a repeat.
        size_t end = length - 10000;
        for (size_t i = 2 * end; i < rest.size(); ++i)
            ASSERT_EQ(rest[i], 0) << file << " frame " << i / 2;
        EXPECT_GT(rms(rest, 0, end - 100), 9000.0) << file;
        FSOUND_Stream_Stop(s);
        FSOUND_Stream_Close(s);
    }
}

TEST_F(SoundLibrary, looped_stream_crosses_its_end_without_a_seam)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), FSOUND_LOOP_NORMAL, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FSOUND_Stream_Play(0, s), 0);
    std::vector<int16_t> out = mix_frames(3 * 44100 + 22050, 441);
    // Still playing, and the position counts within the file.
    EXPECT_TRUE(fsound_debug_channel_busy(0));
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), 22050u);
    for (size_t seam : {44100u, 88200u, 132300u}) {
        EXPECT_LT(largest_step(out, seam - 200, seam + 200), SMOOTH_STEP) << "seam at " << seam;
        EXPECT_GT(rms(out, seam - 100, seam + 100), 10000.0) << "seam at " << seam;
    }
    FSOUND_Stream_Stop(s);
    FSOUND_Stream_Close(s);
}

TEST_F(SoundLibrary, resampled_stream_stays_smooth)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone22_mono.ogg").c_str(), FSOUND_LOOP_NORMAL, 0);
    ASSERT_NE(s, nullptr);
    FSOUND_Stream_Play(0, s);
    std::vector<int16_t> out = mix_frames(3 * 22050);
    EXPECT_LT(largest_step(out, 100, out.size() / 2), SMOOTH_STEP);
    // Mono reaches both sides alike.
    for (size_t f = 0; f < out.size() / 2; ++f)
        ASSERT_EQ(out[2 * f], out[2 * f + 1]);
    FSOUND_Stream_Close(s);
}

TEST_F(SoundLibrary, play_again_starts_from_the_beginning)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    FSOUND_Stream_Play(0, s);
    std::vector<int16_t> first = mix_frames(4096);
    FSOUND_Stream_Stop(s);
    EXPECT_FALSE(fsound_debug_channel_busy(0));
    std::vector<int16_t> nothing = mix_frames(512);
    for (int16_t v : nothing)
        ASSERT_EQ(v, 0);
    FSOUND_Stream_Play(0, s);
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), 0u);
    EXPECT_EQ(mix_frames(4096), first);
    FSOUND_Stream_Close(s);
}

TEST_F(SoundLibrary, a_sample_on_the_music_channel_replaces_the_stream)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), 0, 0);
    FSOUND_SAMPLE* fx = load_fixture_sample("fx_44100_16bit_1ch.wav");
    ASSERT_NE(s, nullptr);
    ASSERT_NE(fx, nullptr);
    FSOUND_Stream_Play(0, s);
    mix_frames(1000);
    EXPECT_EQ(FSOUND_PlaySound(0, fx), 0);
    mix_frames(1000);
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), 1000u);  // the stream no longer advances
    FSOUND_Stream_Close(s);
}

TEST_F(SoundLibrary, position_of_a_stalled_device_follows_the_wall_clock)
{
    // Nothing mixes: a device that stopped taking sound. A caller waiting for the end of the
    // stream must still get there once the stream has had time to play.
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone22_mono.ogg").c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    unsigned int length = FSOUND_Stream_GetLength(s);  // half a second
    FSOUND_Stream_Play(0, s);
    auto start = std::chrono::steady_clock::now();
    while (FSOUND_Stream_GetPosition(s) < length)
        ASSERT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(480));
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), length);
    FSOUND_Stream_Close(s);
}

TEST_F(SoundLibrary, position_never_goes_back_when_a_stalled_device_resumes)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    unsigned int length = FSOUND_Stream_GetLength(s);  // one second
    FSOUND_Stream_Play(0, s);
    mix_frames(1000);
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), 1000u);
    // The device takes nothing for longer than the library waits before the wall clock stands in.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    unsigned int stalled = FSOUND_Stream_GetPosition(s);
    EXPECT_GT(stalled, 1000u);
    // It resumes: its own count (3000) is behind what the wall clock said.
    mix_frames(2000);
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), stalled);
    // Once the device's count passes it, the position follows the device again.
    mix_frames(static_cast<int>(stalled));
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), std::min(3000u + stalled, length));
    FSOUND_Stream_Close(s);
}

TEST_F(SoundLibrary, closing_the_library_releases_open_streams)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), FSOUND_LOOP_NORMAL, 0);
    ASSERT_NE(s, nullptr);
    FSOUND_Stream_Play(0, s);
    mix_frames(2048);
    // TearDown closes the library with the stream open and playing; the leak checker and the
    // address sanitizer watch what follows.
}
