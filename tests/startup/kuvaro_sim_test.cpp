// kuvaro_sim_test.cpp -- kuvaro-sim's own behaviour: its options, its refusals, and (once the
// game's data folder is built) its screenshots, trace, time limit and the game's silent run.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string SIM = KUVARO_BIN_DIR "/kuvaro-sim";


TEST(KuvaroSim, help_names_every_option)
{
    const auto run = child_run(SIM, {"--help"}, test_scratch_dir());
    EXPECT_EQ(run.status, 0);
    for (const char* option : {"--script", "--trace", "--shot", "--sound-log", "--sdl-log", "--audio-out",
                               "--no-sound", "--fail-init", "--fail-video", "--max-ms"})
        EXPECT_NE(run.out.find(option), std::string::npos) << option;
}

TEST(KuvaroSim, bad_options_and_scripts_end_with_status_2_and_a_reason)
{
    const std::string dir = test_scratch_dir();
    test_write_text(dir + "/keys.txt", "ms=10 down q\n\nms=20 down nokey\n");
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--script", "keys.txt"}, "keys.txt, line 3: \"nokey\" is not a key"},
        {{"--script", "missing.txt"}, "missing.txt cannot be read"},
        {{"--script"}, "--script needs a value"},
        {{"--frobnicate"}, "\"--frobnicate\" is not an option"},
        {{"--shot", "0=a.png"}, "--shot wants N=FILE.png"},
        {{"--shot", "3"}, "--shot wants N=FILE.png"},
        {{"--shot=2=/nonexistent/a.png"}, "/nonexistent/a.png cannot be created"},
        {{"--max-ms", "soon"}, "--max-ms wants a number"},
        {{"--trace", "/nonexistent/t.json"}, "/nonexistent/t.json cannot be created"},
    };
    for (const auto& [args, reason] : cases) {
        const auto run = child_run(SIM, args, dir);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find(reason), std::string::npos) << run.err;
    }
    // Every run above must be refused before any crash log is created in the shared folder.
    EXPECT_FALSE(fs::exists(dir + "/crashlog.txt")) << "refused before the game started";
}

TEST(KuvaroSim, exit_at_the_first_menu_with_screenshots)
{
    const std::string dir = test_scratch_dir();
    NEED_DATA(dir);
    // Space passes the title; with an empty trace and status 0 expected, the 4 at 300 ms must end
    // the game from the first menu.
    test_write_text(dir + "/keys.txt", "ms=100 down space\nms=120 up space\nms=300 down 4\n");
    // Shots 1 and 2 are reached, shot 3 never is; the game still exits 0 and the missing shot is
    // only reported on stderr.
    const auto run = child_run(SIM, {"--script", "keys.txt", "--shot", "1=title.png", "--shot=2=menu.png",
                                     "--shot", "3=never.png", "--trace", "trace.json", "--sdl-log", "sdl.txt",
                                     "--audio-out", "sound.wav", "--max-ms", "60000"},
                               dir);
    EXPECT_EQ(run.status, 0) << run.err << test_read_text(dir + "/crashlog.txt");
    for (const char* png : {"/title.png", "/menu.png"}) {
        const std::vector<uint8_t> bytes = test_read_file(dir + png);
        ASSERT_GT(bytes.size(), 8u) << png;
        // A PNG signature has "PNG" in bytes 1 to 3, after the 0x89 in byte 0.
        EXPECT_EQ(std::string(bytes.begin() + 1, bytes.begin() + 4), "PNG") << png;
    }
    EXPECT_FALSE(fs::exists(dir + "/never.png"));
    EXPECT_NE(run.err.find("never.png was not written"), std::string::npos) << run.err;
    EXPECT_EQ(test_read_text(dir + "/trace.json"), "") << "no round was played";
    EXPECT_FALSE(fs::exists(dir + "/crashlog.txt"));
    const std::string sdl = test_read_text(dir + "/sdl.txt");
    ASSERT_GE(sdl.size(), 11u);
    // SDL_Quit must be the last logged call, so shutdown ran to the end.
    EXPECT_EQ(sdl.substr(sdl.size() - 11), "SDL_Quit()\n");
    // The menu music played for a while: a complete WAV file of whole stereo frames.
    const std::vector<uint8_t> wav = test_read_file(dir + "/sound.wav");
    ASSERT_GT(wav.size(), 44u);
    // In the 44-byte WAV header the data size is stored little-endian at offsets 40 to 43;
    // widening the top byte first keeps a value of 0x80 or more from shifting into an int's sign
    // bit.
    const uint32_t data = wav[40] | wav[41] << 8 | wav[42] << 16 | uint32_t{wav[43]} << 24;
    // A size matching the file length shows the header was completed after all audio was written.
    EXPECT_EQ(data, wav.size() - 44);
    EXPECT_GT(data, 0u);
    // Four bytes per frame, as for 16-bit stereo, so no frame is cut short.
    EXPECT_EQ(data % 4, 0u);
}

TEST(KuvaroSim, a_title_nobody_answers_stops_at_the_time_limit)
{
    const std::string dir = test_scratch_dir();
    NEED_DATA(dir);
    // No script presses any key, so only the 5000 ms limit ends the run, with status 3 and the
    // limit named on stderr.
    const auto run = child_run(SIM, {"--max-ms", "5000"}, dir);
    EXPECT_EQ(run.status, 3) << run.err;
    EXPECT_NE(run.err.find("5000 ms"), std::string::npos) << run.err;
}

TEST(KuvaroSim, trace_follows_round_frames_until_escape)
{
    const std::string dir = test_scratch_dir();
    NEED_DATA(dir);
    test_write_text(dir + "/keys.txt",
                    "ms=100 down space\nms=120 up space\n"
                    "ms=200 down 2   # a two-player match\nms=220 up 2\n"
                    "frame=10 down escape\nframe=11 up escape\n"
                    "ms=20000 down 4\n");
    const auto run = child_run(SIM, {"--script", "keys.txt", "--trace", "trace.json", "--no-sound",
                                     "--max-ms", "60000"},
                               dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string trace = test_read_text(dir + "/trace.json");
    std::vector<std::string> lines;
    for (size_t at = 0, end; at < trace.size(); at = end + 1) {
        end = trace.find('\n', at);
        lines.push_back(trace.substr(at, end - at));
    }
    // Ten round frames, then one closing line.
    ASSERT_EQ(lines.size(), 11u) << trace;
    // Nobody presses a fighter's key, so the round timer, pause and both fighters' points must
    // stay the same in every frame.
    const std::regex frame_line(
        R"(\{"frame": (\d+), "kind": "round", "ms": (\d+), "round_timer": 30, "pause": 0, "f1": \{"points": 4, .*\}, "f2": \{"points": 4, .*\}\})");
    long previous_ms = 0;
    for (int i = 0; i < 10; i++) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(lines[i], m, frame_line)) << lines[i];
        EXPECT_EQ(std::stoi(m[1]), i + 1);
        const long ms = std::stol(m[2]);
        if (i > 0) {
            // With 16 virtual ms per frame, frame 10 comes 144 ms after frame 1.
            EXPECT_EQ(ms - previous_ms, 16) << "a round frame lasts 16 virtual ms";
        }
        previous_ms = ms;
    }
    // The closing line names frame 10, the frame Escape was pressed on.
    EXPECT_EQ(lines[10], R"({"round_end": 16, "frame": 10})");
}

TEST(KuvaroSim, without_sound_the_game_runs_silent_and_says_so_once)
{
    const std::string dir = test_scratch_dir();
    NEED_DATA(dir);
    test_write_text(dir + "/keys.txt", "ms=100 down a\nms=120 up a\nms=300 down 4\n");
    const auto run = child_run(SIM, {"--script", "keys.txt", "--no-sound", "--sound-log", "sound.txt",
                                     "--max-ms", "60000"},
                               dir);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string log = test_read_text(dir + "/crashlog.txt");
    // With sound off, exactly one crash log line is expected, for sound not starting.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    const std::string sound = test_read_text(dir + "/sound.txt");
    EXPECT_EQ(sound.find("FSOUND_Stream_OpenFile"), std::string::npos) << "no music with sound off";
    // The library never started, so shutdown must not call FSOUND_Close.
    EXPECT_EQ(sound.find("FSOUND_Close"), std::string::npos) << "shutdown leaves the library alone";
}

}  // namespace
