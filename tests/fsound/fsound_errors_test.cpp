// fsound_errors_test.cpp -- what the library refuses and the error codes it leaves behind.
#include <fstream>

#include "fsound_fixture.h"
#include "test_support.h"

TEST(FsoundBeforeInit, every_call_is_refused_with_code_2)
{
    // The reset clears the remembered per-channel requests, so the checks below start from
    // nothing.
    fsound_debug_reset();
    FSOUND_SAMPLE* bogus = reinterpret_cast<FSOUND_SAMPLE*>(0x1234);  // never looked at
    std::vector<uint8_t> wav = read_bytes(sound_fixture("fx_44100_16bit_1ch.wav"));

    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(wav.data()), 0x8029,
                                 static_cast<unsigned int>(wav.size())),
              nullptr);
    // Every refused call is followed by FSOUND_GetError, because each refusal must set the code
    // itself.
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    EXPECT_EQ(FSOUND_PlaySound(1, bogus), -1);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // The request is remembered all the same, so tests of the game can see which effect it chose.
    EXPECT_EQ(fsound_debug_last_request(1), bogus);
    EXPECT_EQ(FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // A null stream here reports UNINITIALIZED, whereas after init it reports INVALID_PARAM. So
    // the not-started check comes before the argument check.
    EXPECT_EQ(FSOUND_Stream_GetPosition(nullptr), 0u);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // Even closing an unstarted library is refused with the same code.
    FSOUND_Close();
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_UNINITIALIZED);
    // After the reset, the request remembered above is gone again.
    fsound_debug_reset();
    EXPECT_EQ(fsound_debug_last_request(1), nullptr);
}

TEST(FsoundBeforeInit, mixer_gives_silence)
{
    // All 1024 entries are preset to 123 and must all come back 0. So the 512 requested cover the
    // whole buffer, two values each.
    std::vector<int16_t> out(1024, 123);
    fsound_mix(out.data(), 512);
    for (int16_t s : out)
        ASSERT_EQ(s, 0);
}

TEST_F(SoundLibrary, second_init_is_refused_with_code_1)
{
    // The fixture has already started the library, so another init returns false with
    // FMOD_ERR_BUSY.
    EXPECT_FALSE(FSOUND_Init(44100, 32, 2));
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_BUSY);
}

TEST_F(SoundLibrary, stream_open_errors_name_the_cause)
{
    std::string dir = test_scratch_dir();
    // Garbage text, an empty file and a truncated OGG all give FILE_FORMAT. Only a path that does
    // not exist gives FILE_NOTFOUND.
    test_write_text(dir + "/garbage.ogg", "this is not an ogg file, just some words to fill it up\n");
    test_write_text(dir + "/empty.ogg", "");
    // An OGG cut off inside its headers is no Vorbis stream at all to vorbisfile.
    std::vector<uint8_t> ogg = read_bytes(sound_fixture("tone44_stereo.ogg"));
    ogg.resize(100);
    test_write_file(dir + "/cut.ogg", ogg);

    struct Case {
        std::string path;
        int code;
    } cases[] = {
        {dir + "/missing.ogg", FMOD_ERR_FILE_NOTFOUND},
        {dir + "/garbage.ogg", FMOD_ERR_FILE_FORMAT},
        {dir + "/empty.ogg", FMOD_ERR_FILE_FORMAT},
        {dir + "/cut.ogg", FMOD_ERR_FILE_FORMAT},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FSOUND_Stream_OpenFile(c.path.c_str(), 0, 0), nullptr) << c.path;
        EXPECT_EQ(FSOUND_GetError(), c.code) << c.path;
    }
}

TEST_F(SoundLibrary, stream_calls_on_null_or_closed_streams_fail_without_crashing)
{
    // Once the library is started, a null stream is an argument error.
    EXPECT_EQ(FSOUND_Stream_GetPosition(nullptr), 0u);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), 0, 0);
    ASSERT_NE(s, nullptr);
    // The first close succeeds. Every later call on the closed handle fails quietly: position 0,
    // play -1, stop 0, close 0.
    EXPECT_EQ(FSOUND_Stream_Close(s), 1);
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), 0u);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Stream_Play(0, s), -1);
    EXPECT_EQ(FSOUND_Stream_Stop(s), 0);
    EXPECT_EQ(FSOUND_Stream_Close(s), 0);
    EXPECT_EQ(FSOUND_Stream_GetLength(nullptr), 0u);
}

TEST_F(SoundLibrary, play_refuses_bad_channels_and_unknown_samples)
{
    FSOUND_SAMPLE* s = load_fixture_sample("fx_44100_16bit_1ch.wav");
    ASSERT_NE(s, nullptr);
    // FSOUND_FREE is -1 (it is logged that way below), so -2 is the first invalid value under it.
    // With 32 channels started, 32 is one past the last channel.
    for (int channel : {-2, 32, 1000}) {
        EXPECT_EQ(FSOUND_PlaySound(channel, s), -1) << channel;
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    }
    EXPECT_EQ(FSOUND_PlaySound(1, nullptr), -1);
    // This is the address of a local variable, never returned by a load, so it is refused like
    // null.
    EXPECT_EQ(FSOUND_PlaySound(1, reinterpret_cast<FSOUND_SAMPLE*>(&s)), -1);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    // FSOUND_FREE takes the first idle channel past the music's.
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, s), 1);
    // Channel 1 is still busy from the previous call, so the next idle channel is 2.
    EXPECT_EQ(FSOUND_PlaySound(FSOUND_FREE, s), 2);
}

TEST(FsoundRestart, samples_of_a_closed_library_are_not_played)
{
    fsound_debug_manual_output(true);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 2));
    std::vector<uint8_t> wav = read_bytes(sound_fixture("fx_44100_16bit_1ch.wav"));
    FSOUND_SAMPLE* old = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(wav.data()), 0x8029,
                                            static_cast<unsigned int>(wav.size()));
    ASSERT_NE(old, nullptr);
    // After a restart, the handle from the earlier session is refused, even though it was once
    // valid.
    FSOUND_Close();
    ASSERT_TRUE(FSOUND_Init(44100, 32, 2));
    EXPECT_EQ(FSOUND_PlaySound(1, old), -1);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    FSOUND_Close();
    fsound_debug_manual_output(false);
}

TEST_F(SoundLibrary, call_log_names_handles_by_creation_number)
{
    std::string path = test_scratch_dir() + "/calls.txt";
    // Logging runs from here until the null path at 450 closes the log.
    fsound_call_log_open(path.c_str());
    std::vector<uint8_t> wav = read_bytes(sound_fixture("fx_44100_16bit_1ch.wav"));
    FSOUND_SAMPLE* a = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(wav.data()), 0x8029,
                                          static_cast<unsigned int>(wav.size()));
    // A 4-byte "junk" buffer fails to load and shows up as "= null" in the log.
    FSOUND_Sample_Load(FSOUND_FREE, "junk", 0x8029, 4);
    FSOUND_PlaySound(1, a);
    std::string music = sound_fixture("tone44_stereo.ogg");
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(music.c_str(), 0, 0);
    FSOUND_Stream_GetLength(s);
    FSOUND_Stream_Play(0, s);
    mix_frames(1024);
    // Three identical GetPosition calls collapse into one log line with "(3 calls)". The position
    // is 1024 because 1024 frames were mixed.
    for (int i = 0; i < 3; ++i)
        FSOUND_Stream_GetPosition(s);
    FSOUND_Stream_Stop(s);
    FSOUND_Stream_Close(s);
    fsound_call_log_open(nullptr);

    // Handles are named by creation number, sample#1 and stream#1, not by address, so the expected
    // text does not depend on the run.
    std::string expected = "FSOUND_Sample_Load(-1, data, 0x8029, " + std::to_string(wav.size()) + ") = sample#1\n"
                           "FSOUND_Sample_Load(-1, data, 0x8029, 4) = null\n"
                           "FSOUND_PlaySound(1, sample#1) = 1\n"
                           "FSOUND_Stream_OpenFile(\"" + music + "\", 0, 0) = stream#1\n"
                           "FSOUND_Stream_GetLength(stream#1) = 44100\n"
                           "FSOUND_Stream_Play(0, stream#1) = 0\n"
                           "FSOUND_Stream_GetPosition(stream#1) = 1024 (3 calls)\n"
                           "FSOUND_Stream_Stop(stream#1) = 1\n"
                           "FSOUND_Stream_Close(stream#1) = 1\n";
    EXPECT_EQ(test_read_text(path), expected);
}

// A program may end with exit() while the library is started (a refused data file ends the game
// that way); the decoder thread must not outlive the library into static destruction.
TEST(FsoundExit, ExitWithTheLibraryStartedEndsCleanly)
{
    // The threadsafe style runs the death-test child from a fresh start. Init failure exits with
    // 2, so only a clean std::exit(7) with the library started matches.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            fsound_debug_manual_output(true);
            if (!FSOUND_Init(44100, 32, 2))
                std::_Exit(2);
            std::exit(7);
        },
        testing::ExitedWithCode(7), "");
}
