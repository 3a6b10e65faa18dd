// sound_test.cpp -- the game's sound layer: music and its error lines in the crash log, effects
// from a fighter's bank, silence when the library did not start, the error texts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "app/game.h"
#include "data/character.h"
#include "data/record_table.h"
#include "fsound_debug.h"
#include "sound/sound.h"
#include "test_support.h"

// The sound library's Play, wrapped at link time (CMakeLists.txt here): while refuse_play is set,
// the library is asked for a channel it does not have, so it refuses the stream with its own error
// code, as a library without a free channel would.
static bool refuse_play = false;
extern "C" int __real__Z18FSOUND_Stream_PlayiP13FSOUND_STREAM(int channel, FSOUND_STREAM* stream);
extern "C" int __wrap__Z18FSOUND_Stream_PlayiP13FSOUND_STREAM(int channel, FSOUND_STREAM* stream)
{
    constexpr int NO_SUCH_CHANNEL = 1000;
    return __real__Z18FSOUND_Stream_PlayiP13FSOUND_STREAM(refuse_play ? NO_SUCH_CHANNEL : channel, stream);
}

static std::string fixture(const std::string& name)
{
    return std::string(KUVARO_SOURCE_DIR) + "/tests/fixtures/sound/" + name;
}

// Runs in a scratch folder, so the crash log is the test's own; the call log shows what reached
// the library.
class SoundLayer : public ::testing::Test {
protected:
    std::string dir;
    char home[4096] = {};

    void SetUp() override
    {
        ASSERT_TRUE(getcwd(home, sizeof home));
        dir = test_scratch_dir();
        ASSERT_EQ(chdir(dir.c_str()), 0);
        fsound_call_log_open("calls.txt");
        fsound_debug_reset();
        music_stream = nullptr;
        sound_ok = false;
        refuse_play = false;
    }

    void TearDown() override
    {
        music_stop();
        if (sound_ok)
            FSOUND_Close();
        sound_ok = false;
        fsound_debug_manual_output(false);
        fsound_call_log_open(nullptr);
        ASSERT_EQ(chdir(home), 0);
    }

    void start_sound()
    {
        fsound_debug_manual_output(true);
        ASSERT_TRUE(FSOUND_Init(44100, 32, 2));
        sound_ok = true;
    }

    std::string crash_log() { return test_read_text(dir + "/crashlog.txt"); }
    std::string calls()
    {
        fsound_call_log_open(nullptr);
        std::string text = test_read_text(dir + "/calls.txt");
        fsound_call_log_open((dir + "/calls.txt.more").c_str());
        return text;
    }
};

// Strips "[HH:MM] " from every line.
static std::string without_times(const std::string& log)
{
    std::string out;
    size_t at = 0;
    while (at < log.size()) {
        size_t end = log.find('\n', at);
        std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        EXPECT_EQ(line.substr(0, 1), "[");
        out += line.size() > 8 ? line.substr(8) : line;
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

TEST(SoundErrorText, codes_give_the_library_texts)
{
    struct Case {
        int32_t code;
        const char* text;
    } cases[] = {
        {0, "No errors"},
        {1, "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first."},
        {2, "This command failed because FSOUND_Init was not called"},
        {3, "Error initializing output device."},
        {9, "File not found"},
        {10, "Unknown file format"},
        {12, "Not enough memory "},
        {18, "Required Mediaplayer codec is not installed"},
        {19, "Unknown error"},
        {-1, "Unknown error"},
        {INT32_MIN, "Unknown error"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(sound_error_text(c.code), c.text) << c.code;
}

TEST_F(SoundLayer, sound_off_is_silent_and_logs_nothing)
{
    EXPECT_EQ(music_play(fixture("tone44_stereo.ogg").c_str(), 2), 0u);
    EXPECT_EQ(music_play("mus/missing.ogg", 0), 0u);
    music_stop();
    EXPECT_EQ(music_stream, nullptr);
    EXPECT_EQ(crash_log(), "");
    EXPECT_EQ(calls(), "");  // no stream call reached the library
}

TEST_F(SoundLayer, missing_music_logs_one_line_per_attempt)
{
    start_sound();
    EXPECT_EQ(music_play("mus/menu.ogg", 2), 0u);
    EXPECT_EQ(music_play("mus/menu.ogg", 2), 0u);
    EXPECT_EQ(music_stream, nullptr);
    // The u-acute is the one Latin-1 byte 0xFA.
    EXPECT_EQ(without_times(crash_log()), "ERROR cargando m\xFA" "sica: File not found\n"
                                          "ERROR cargando m\xFA" "sica: File not found\n");
}

TEST_F(SoundLayer, music_plays_on_channel_0_and_reports_its_length)
{
    start_sound();
    EXPECT_EQ(music_play(fixture("tone44_stereo.ogg").c_str(), 0), 44100u);
    ASSERT_NE(music_stream, nullptr);
    EXPECT_TRUE(fsound_debug_channel_busy(0));
    EXPECT_EQ(crash_log(), "");
}

// A stream that does not play never reaches its length: the jingle's wait must get 0, not the length.
TEST_F(SoundLayer, refused_play_logs_closes_the_stream_and_reports_no_length)
{
    start_sound();
    const std::string jingle = fixture("tone22_mono.ogg");
    refuse_play = true;
    EXPECT_EQ(music_play(jingle.c_str(), 0), 0u);
    EXPECT_EQ(music_stream, nullptr);
    EXPECT_FALSE(fsound_debug_channel_busy(0));
    EXPECT_EQ(without_times(crash_log()),
              "ERROR reproduciendo m\xFA" "sica " + jingle + ": An invalid parameter was passed to this function\n");
    EXPECT_EQ(calls(), "FSOUND_Init(44100, 32, 2) = 1\n"
                       "FSOUND_Stream_OpenFile(\"" + jingle + "\", 0, 0) = stream#1\n"
                       "FSOUND_Stream_GetLength(stream#1) = 22050\n"
                       "FSOUND_Stream_Play(1000, stream#1) = -1\n"
                       "FSOUND_GetError() = 14\n"
                       "FSOUND_Stream_Stop(stream#1) = 1\n"
                       "FSOUND_Stream_Close(stream#1) = 1\n");

    // Nothing is left over: the next music plays as usual.
    refuse_play = false;
    EXPECT_EQ(music_play(jingle.c_str(), 0), 22050u);
    EXPECT_TRUE(fsound_debug_channel_busy(0));
}

TEST_F(SoundLayer, new_music_stops_and_closes_the_old_stream_first)
{
    start_sound();
    std::string jingle = fixture("tone22_mono.ogg");
    std::string menu = fixture("tone44_stereo.ogg");
    music_play(jingle.c_str(), 0);
    music_play(menu.c_str(), 2);
    music_stop();
    EXPECT_EQ(music_stream, nullptr);
    EXPECT_FALSE(fsound_debug_channel_busy(0));
    EXPECT_EQ(calls(), "FSOUND_Init(44100, 32, 2) = 1\n"
                       "FSOUND_Stream_OpenFile(\"" + jingle + "\", 0, 0) = stream#1\n"
                       "FSOUND_Stream_GetLength(stream#1) = 22050\n"
                       "FSOUND_Stream_Play(0, stream#1) = 0\n"
                       "FSOUND_Stream_Stop(stream#1) = 1\n"
                       "FSOUND_Stream_Close(stream#1) = 1\n"
                       "FSOUND_Stream_OpenFile(\"" + menu + "\", 2, 0) = stream#2\n"
                       "FSOUND_Stream_GetLength(stream#2) = 44100\n"
                       "FSOUND_Stream_Play(0, stream#2) = 0\n"
                       "FSOUND_Stream_Stop(stream#2) = 1\n"
                       "FSOUND_Stream_Close(stream#2) = 1\n");
}

TEST_F(SoundLayer, effects_play_only_for_keys_and_positions_the_bank_has)
{
    start_sound();
    std::vector<uint8_t> wav = test_read_file(fixture("fx_22050_8bit_1ch.wav"));
    RecordTable* bank = table_create(2, sizeof(SoundEntry));
    ASSERT_NE(bank, nullptr);
    for (int i = 0; i < 2; ++i) {
        SoundEntry* e = table_get<SoundEntry>(bank, i);
        e->group = 7;
        e->index = static_cast<uint16_t>(i);
        e->sample = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(wav.data()), 0x8029,
                                       static_cast<unsigned int>(wav.size()));
        ASSERT_NE(e->sample, nullptr);
    }
    RecordTable* empty = table_create(0, sizeof(SoundEntry));

    sound_play(bank, 1, 7, 5);      // a key the bank lacks
    sound_play(empty, 2, 7, 0);     // a bank without entries
    sound_play_index(bank, 3, 2);   // a position past the end
    sound_play_index(bank, 3, -1);
    for (int channel = 1; channel <= 3; ++channel) {
        EXPECT_EQ(fsound_debug_last_request(channel), nullptr) << channel;
        EXPECT_FALSE(fsound_debug_channel_busy(channel)) << channel;
    }

    sound_play(bank, 4, 7, 1);
    EXPECT_EQ(fsound_debug_last_request(4), table_get<SoundEntry>(bank, 1)->sample);
    EXPECT_TRUE(fsound_debug_channel_busy(4));
}
