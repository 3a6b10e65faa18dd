// startup_test.cpp -- start-up and its failures, seen from outside: kuvaro-sim runs in a scratch
// folder as the game would, and the crash log, exit status and call logs tell what happened.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string SIM = KUVARO_BIN_DIR "/kuvaro-sim";
// The time prefix of a crash log line: a 24-hour clock, two digits each.
const std::string TIME = R"(\[([01][0-9]|2[0-3]):[0-5][0-9]\] )";

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool has_line_starting(const std::string& text, const std::string& start)
{
    for (const std::string& line : lines_of(text))
        if (line.rfind(start, 0) == 0)
            return true;
    return false;
}

// Escapes a literal for use inside a regex.
std::string literal(const std::string& text)
{
    static const std::regex special(R"([.^$|()\[\]{}*+?\\])");
    return std::regex_replace(text, special, R"(\$&)");
}

TEST(StartUp, sdl_init_failure_logs_its_text_literally_and_ends_with_minus_1)
{
    const std::string dir = test_scratch_dir();
    const auto run = child_run(SIM, {"--fail-init", "boom 100% broken", "--sdl-log", "sdl.txt"}, dir);
    EXPECT_EQ(run.status, 255) << run.err;
    const std::string log = test_read_text(dir + "/crashlog.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex(TIME + "boom 100% broken\n"))) << log;
    const std::string sdl = test_read_text(dir + "/sdl.txt");
    EXPECT_TRUE(has_line_starting(sdl, "SDL_Init(0x21) = -1")) << sdl;
    EXPECT_FALSE(has_line_starting(sdl, "SDL_SetVideoMode")) << sdl;
}

TEST(StartUp, video_mode_failure_logs_and_ends_before_caption_sound_or_data)
{
    const std::string dir = test_scratch_dir();
    const std::string text = "No 320x240x16 mode: 50% %s %d of nothing";
    const auto run = child_run(SIM, {"--fail-video", text, "--sdl-log", "sdl.txt", "--sound-log", "sound.txt"}, dir);
    EXPECT_EQ(run.status, 255) << run.err;
    // One line only: had start-up gone on, the missing data files would have added their own.
    const std::string log = test_read_text(dir + "/crashlog.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex(TIME + literal(text) + "\n"))) << log;
    const std::string sdl = test_read_text(dir + "/sdl.txt");
    EXPECT_TRUE(has_line_starting(sdl, "SDL_SetVideoMode(320, 240, 16, 0x80000000) = null")) << sdl;
    EXPECT_FALSE(has_line_starting(sdl, "SDL_WM_SetCaption")) << sdl;
    EXPECT_FALSE(has_line_starting(sdl, "SDL_ShowCursor")) << sdl;
    // Sound starts before the first data file is read; it never started.
    EXPECT_EQ(test_read_text(dir + "/sound.txt").find("FSOUND_Init"), std::string::npos);
}

TEST(StartUp, failed_starts_add_a_line_each_to_the_same_log)
{
    const std::string dir = test_scratch_dir();
    EXPECT_EQ(child_run(SIM, {"--fail-init", "first"}, dir).status, 255);
    EXPECT_EQ(child_run(SIM, {"--fail-video", "second"}, dir).status, 255);
    const std::string log = test_read_text(dir + "/crashlog.txt");
    EXPECT_TRUE(std::regex_match(log, std::regex(TIME + "first\n" + TIME + "second\n"))) << log;
}

TEST(StartUp, no_sound_device_logs_the_library_text_and_goes_on)
{
    const std::string dir = test_scratch_dir();
    const auto run = child_run(SIM, {"--no-sound", "--sdl-log", "sdl.txt", "--max-ms", "10000"}, dir);
    const std::vector<std::string> log = lines_of(test_read_text(dir + "/crashlog.txt"));
    ASSERT_FALSE(log.empty());
    EXPECT_TRUE(std::regex_match(log[0], std::regex(TIME + literal("ERROR inicializando sonido: "
                                                                   "Error initializing output device."))))
        << log[0];
    EXPECT_TRUE(has_line_starting(test_read_text(dir + "/sdl.txt"), "SDL_WM_SetCaption(\"Kuvaro\", \"KVR\")"));
    // Without data files start-up goes on to the first data file and refuses it, naming the file.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_TRUE(std::regex_search(log[1], std::regex("^" + TIME + R"(.*(fnt/fnt5|bg/bg)\.ssp)"))) << log[1];
    EXPECT_EQ(run.status, 255) << run.err;
}

}  // namespace
