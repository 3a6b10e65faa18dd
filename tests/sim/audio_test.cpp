// audio_test.cpp -- the sound output on the virtual clock: the mixer is asked for the frames a
// device would have played, in blocks no larger than asked for, never while the library holds the
// lock, and all of it can go to a WAV file.
#include <gtest/gtest.h>

#include <string>

#include "fsound_output.h"
#include "sim.h"
#include "test_support.h"

namespace {

struct Audio : testing::Test {
    void SetUp() override { sim_reset(); }
    void TearDown() override { sim_reset(); }
};

int64_t mixed()
{
    return sim_status()->audio_frames_mixed;
}

TEST_F(Audio, frames_follow_the_clock_keeping_the_fraction)
{
    sim_advance(7);  // time before the device opens does not count
    ASSERT_TRUE(fsound_output_open(44100, 1024));
    EXPECT_EQ(mixed(), 0);
    const std::pair<uint32_t, int64_t> steps[] = {{1, 44}, {1, 88}, {1, 132}, {7, 441}, {990, 44100}};
    for (const auto& [ms, total] : steps) {
        sim_advance(ms);
        EXPECT_EQ(mixed(), total) << "after " << ms << " ms more";
    }
    for (int i = 0; i < 1000; i++)
        SDL_GetTicks();
    EXPECT_EQ(mixed(), 88200);
}

TEST_F(Audio, blocks_never_exceed_the_requested_buffer)
{
    ASSERT_TRUE(fsound_output_open(48000, 512));
    sim_advance(100);  // 4800 frames
    EXPECT_EQ(mixed(), 4800);
    EXPECT_EQ(sim_status()->audio_largest_call, 512);
    EXPECT_EQ(sim_status()->audio_mix_calls, 10);  // 9 full blocks and the rest
}

TEST_F(Audio, an_oversized_buffer_request_is_cut)
{
    ASSERT_TRUE(fsound_output_open(44100, 1 << 20));
    EXPECT_EQ(sim_status()->audio_block, SIM_AUDIO_MAX_BLOCK);
    sim_advance(1000);
    EXPECT_EQ(sim_status()->audio_largest_call, SIM_AUDIO_MAX_BLOCK);
}

TEST_F(Audio, mixing_waits_while_the_library_holds_the_lock)
{
    ASSERT_TRUE(fsound_output_open(44100, 1024));
    fsound_output_lock();
    fsound_output_idle();  // the position query of the jingle wait
    sim_advance(9);
    EXPECT_EQ(mixed(), 0);
    fsound_output_unlock();
    EXPECT_EQ(mixed(), 441);
}

TEST_F(Audio, nothing_is_mixed_after_close)
{
    ASSERT_TRUE(fsound_output_open(44100, 1024));
    sim_advance(10);
    fsound_output_close();
    sim_advance(10);
    EXPECT_EQ(mixed(), 441);
    EXPECT_FALSE(sim_status()->audio_open);
}

TEST_F(Audio, no_sound_device_refuses_to_open)
{
    sim_set_no_sound(true);
    EXPECT_FALSE(fsound_output_open(44100, 1024));
    sim_advance(100);
    EXPECT_EQ(mixed(), 0);
    sim_reset();
    EXPECT_TRUE(fsound_output_open(44100, 1024));
}

TEST_F(Audio, the_capture_is_a_wav_file_of_everything_mixed)
{
    const std::string path = test_scratch_dir() + "/out.wav";
    ASSERT_TRUE(sim_set_audio_capture(path.c_str()));
    ASSERT_TRUE(fsound_output_open(22050, 256));
    sim_advance(100);  // 2205 frames
    fsound_output_close();
    sim_finish();
    const std::vector<uint8_t> wav = test_read_file(path);
    ASSERT_EQ(wav.size(), 44u + 2205 * 4);
    auto u32 = [&](size_t at) { return wav[at] | wav[at + 1] << 8 | wav[at + 2] << 16 | uint32_t{wav[at + 3]} << 24; };
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    EXPECT_EQ(u32(4), 36u + 2205 * 4);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(wav[22], 2);            // stereo
    EXPECT_EQ(u32(24), 22050u);       // rate
    EXPECT_EQ(wav[34], 16);           // bits
    EXPECT_EQ(u32(40), 2205u * 4);    // data bytes
}

TEST_F(Audio, a_capture_that_cannot_be_created_is_refused)
{
    EXPECT_FALSE(sim_set_audio_capture("/nonexistent-folder/out.wav"));
}

}  // namespace
