// stop_signal_test.cpp -- SIGTERM and SIGINT end the game wherever it waits: the run ends in order
// (music stopped, sound library closed, SDL quit) and the process dies by the signal, as its
// default action would have it. kuvaro-sim raises the signal from inside the game at a set time.
#include <gtest/gtest.h>

#include <csignal>
#include <regex>
#include <string>

#include "child_process.h"
#include "test_support.h"

namespace {

const std::string SIM = KUVARO_BIN_DIR "/kuvaro-sim";

// A key on the title, then a two-player match: its start jingle, its first round (time up after
// 30 s, nobody pressing a key), the show after it.
const char* const TO_MENU = "ms=100 down space\nms=120 up space\n";
const std::string MATCH = std::string(TO_MENU) + "ms=200 down 2\nms=220 up 2\n";

// The virtual ms of the first trace line of that kind.
long first_ms_of(const std::string& trace, const std::string& kind)
{
    std::smatch m;
    const std::regex line("\\{\"frame\": \\d+, \"kind\": \"" + kind + "\", \"ms\": (\\d+),");
    return std::regex_search(trace, m, line) ? std::stol(m[1]) : -1;
}

std::string last_line(const std::string& text)
{
    const size_t end = text.find_last_not_of('\n');
    if (end == std::string::npos)
        return "";
    const size_t before = text.rfind('\n', end);
    const size_t from = before == std::string::npos ? 0 : before + 1;
    return text.substr(from, end + 1 - from);
}

TEST(StopSignal, ends_the_game_in_order_wherever_it_waits)
{
    // Where each part of the match lies on the virtual clock, from a run without a signal.
    const std::string dir = test_scratch_dir();
    NEED_DATA(dir);
    test_write_text(dir + "/keys.txt", MATCH);
    const auto plain = child_run(SIM, {"--script", "keys.txt", "--trace", "trace.json", "--max-ms", "36000"}, dir);
    ASSERT_EQ(plain.status, 3) << plain.err;
    const std::string trace = test_read_text(dir + "/trace.json");
    const long round = first_ms_of(trace, "round"), show = first_ms_of(trace, "show");
    const long jingle = 300;  // the menu key went down at 200 ms
    ASSERT_GT(round, jingle + 1000) << "the jingle plays before the round";
    ASSERT_GT(show, round + 28000) << trace.substr(0, 300);

    // Each place would go on waiting for longer than the run's limit, a virtual second past the
    // signal, if it did not look: the title and the menu for a key nobody presses, the jingle for
    // its end, the round for its clock, the show for its frames and the next jingle.
    struct Case {
        const char* where;
        std::string keys;
        long ms;
        int signal;
        bool music;  // a stream is open: the menu music, or the jingle's until the menu replaces it
    };
    const Case cases[] = {
        {"title", "", 50, SIGTERM, false},
        {"menu", TO_MENU, 150, SIGINT, true},
        {"start jingle", MATCH, jingle, SIGTERM, true},
        {"round", MATCH, round + 500, SIGINT, true},
        {"round-end show", MATCH, show + 300, SIGTERM, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        const std::string at = test_scratch_dir() + "/" + std::to_string(c.ms);
        NEED_DATA(at);
        test_write_text(at + "/keys.txt", c.keys);
        const std::string signal = std::to_string(c.ms) + (c.signal == SIGTERM ? "=TERM" : "=INT");
        const auto run = child_run(SIM, {"--script", "keys.txt", "--signal", signal, "--sdl-log", "sdl.txt",
                                         "--sound-log", "sound.txt", "--max-ms", std::to_string(c.ms + 1000)},
                                   at);
        EXPECT_EQ(run.status, -1) << "the game did not end by the signal: " << run.err;
        EXPECT_EQ(run.signal, c.signal) << run.err;
        EXPECT_EQ(last_line(test_read_text(at + "/sdl.txt")), "SDL_Quit()");
        // Whatever music played was stopped and the sound device given back before SDL went.
        const std::string sound = test_read_text(at + "/sound.txt");
        EXPECT_EQ(last_line(sound), "FSOUND_Close()") << sound;
        EXPECT_EQ(sound.find("FSOUND_Stream_Stop") != std::string::npos, c.music) << sound;
        EXPECT_EQ(test_read_text(at + "/crashlog.txt"), "") << "an end by signal is no error";
    }
}

}  // namespace
