// soak_test.cpp -- the game played for a long while with random keys, by kuvaro-sim's stand-in
// players: one-player matches against the computer and two-player matches with both fighters on
// random keys, with sound and without. The game must not crash, must end normally, and must make no
// heap allocation in play; the same seed must play the same match.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "child_process.h"
#include "test_support.h"

namespace fs = std::filesystem;

#ifndef SOAK_ROUNDS_DIVISOR
#define SOAK_ROUNDS_DIVISOR 1
#endif

namespace {

const std::string SIM = KUVARO_BIN_DIR "/kuvaro-sim";


int count_lines(const std::string& text)
{
    int lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

long long json_number(const std::string& json, const std::string& key)
{
    std::smatch m;
    const std::regex pattern("\"" + key + "\": (\\d+)");
    if (!std::regex_search(json, m, pattern))
        return -1;
    return std::stoll(m[1]);
}

struct Soak {
    const char* name;
    int players;
    bool sound;
    int rounds;
    const char* seed;
};

void PrintTo(const Soak& soak, std::ostream* out)
{
    *out << soak.name;
}

// A thousand rounds between them, a quarter each.
const Soak SOAKS[] = {
    {"one_player_silent", 1, false, 250, "11"},
    {"one_player_with_sound", 1, true, 250, "12"},
    {"two_players_silent", 2, false, 250, "13"},
    {"two_players_with_sound", 2, true, 250, "14"},
};

std::vector<std::string> soak_args(const Soak& soak, int rounds)
{
    std::vector<std::string> args = {"--player1", "random", "--players", std::to_string(soak.players),
                                     "--rounds", std::to_string(rounds), "--player-seed", soak.seed,
                                     "--results", "results.json", "--max-ms", "4294967295"};
    if (soak.players == 2) {
        args.push_back("--player2");
        args.push_back("random");
    }
    if (!soak.sound)
        args.push_back("--no-sound");
    return args;
}

class SoakTest : public testing::TestWithParam<Soak> {};

TEST_P(SoakTest, plays_every_round_without_a_crash_or_an_allocation_in_play)
{
    const Soak& soak = GetParam();
    const std::string dir = test_scratch_dir();
    NEED_DATA(dir);
    const int rounds = soak.rounds / SOAK_ROUNDS_DIVISOR;
    std::vector<std::string> args = soak_args(soak, rounds);
    args.insert(args.end(), {"--count-allocs", "allocs.json"});
    const auto run = child_run(SIM, args, dir, 600);
    ASSERT_EQ(run.signal, 0) << run.err;
    EXPECT_EQ(run.status, 0) << run.err << test_read_text(dir + "/crashlog.txt");
    // A match still going once enough rounds are played is left with Escape, one round more.
    const int played = count_lines(test_read_text(dir + "/results.json"));
    EXPECT_GE(played, rounds);
    EXPECT_LE(played, rounds + 1);
    const std::string allocs = test_read_text(dir + "/allocs.json");
    EXPECT_EQ(json_number(allocs, "in_play"), 0) << allocs;
    // Each menu entry and jingle opens a music stream, which allocates: the counter sees them, so its
    // zero in play is a real one.
    if (soak.sound) {
        EXPECT_GT(json_number(allocs, "after_startup"), 0) << allocs;
    } else {
        EXPECT_GE(json_number(allocs, "after_startup"), 0) << allocs;
    }
}

INSTANTIATE_TEST_SUITE_P(Rounds, SoakTest, testing::ValuesIn(SOAKS),
                         [](const testing::TestParamInfo<Soak>& info) { return std::string(info.param.name); });

// Random keys come from the seed alone: two runs with it trace the same frames byte for byte,
// sound and all (the virtual clock paces the music and the jingle).
TEST(Soak, the_same_seed_plays_the_same_matches)
{
    for (const Soak& soak : {SOAKS[1], SOAKS[3]}) {
        std::string traces[2];
        for (std::string& trace : traces) {
            const std::string dir = test_scratch_dir();
            NEED_DATA(dir);
            std::vector<std::string> args = soak_args(soak, std::max(2, 12 / SOAK_ROUNDS_DIVISOR));
            args.insert(args.end(), {"--trace", "trace.json"});
            const auto run = child_run(SIM, args, dir, 600);
            ASSERT_EQ(run.status, 0) << soak.name << ": " << run.err;
            trace = test_read_text(dir + "/trace.json");
        }
        EXPECT_GT(traces[0].size(), 0u) << soak.name;
        EXPECT_EQ(count_lines(traces[0]), count_lines(traces[1])) << soak.name;
        EXPECT_TRUE(traces[0] == traces[1]) << soak.name << ": the two traces differ";
    }
}

}  // namespace
