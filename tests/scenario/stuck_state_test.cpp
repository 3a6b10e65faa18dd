// Places where the computer once repeated one action for a whole round against a player who stood
// idle, played in kuvaro-sim with the game's own karateka (the spots player puts both fighters
// there while they bow): at every belt the computer scores within ten seconds of play, turning round
// at most twice on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "fighter/fighter.h"
#include "scenario_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

constexpr long TEN_SECONDS = 600;
constexpr long MOST_TURNS = 2;

struct StuckPlace {
    std::string name;
    std::string spot;  // fighter 1's x and facing, fighter 2's x and facing
};

void PrintTo(const StuckPlace& place, std::ostream* out)
{
    *out << place.spot;
}

const StuckPlace PLACES[] = {
    // The tapped turn once stepped 3 px backwards, so a player just behind was behind again.
    {"player_2_px_behind_it_turned_round_on_the_spot", "152,right,150,left"},
    // 49 px reaches a facing body with the front kick, but not a back.
    {"player_49_px_in_front_with_his_back_to_it_kicked_the_air", "131,left,180,left"},
    // Cornered, it jumped straight up, which goes nowhere.
    {"player_5_px_in_front_of_it_in_a_corner_jumped_straight_up", "20,left,15,right"},
};

struct Exchange {
    long frames = -1;  // frames of play before fighter 2 first scored; -1: it never did
    long turns = 0;    // fighter 2's turns before then
};

// Plays one round against an idle fighter 1 put at the place, the computer at the belt.
Exchange first_exchange(const StuckPlace& place, int belt)
{
    const std::string dir = test_scratch_dir() + "/" + place.name + "-belt" + std::to_string(belt);
    EXPECT_TRUE(test_copy_built_data(dir));
    SimOptions options;
    options.computer_plays = true;
    options.max_ms = 400000;
    options.args = {"--player1", "spots", "--spot", place.spot, "--rounds", "1", "--cpu-belt", std::to_string(belt)};
    const SimRun run = sim_run(dir, options);
    EXPECT_EQ(run.status, 0) << run.output;

    Exchange exchange;
    long play = 0, facing = -1;
    for (const TraceLine& line : frames_of_kind(run, "round")) {
        const bool bowing = fighter_value(line, 1, "move_id") == MOVE_START || fighter_value(line, 2, "move_id") == MOVE_START;
        if (line.num("pause") == 0 && !bowing)
            play++;
        if (facing >= 0 && fighter_value(line, 2, "facing") != facing && !bowing)
            exchange.turns++;
        facing = fighter_value(line, 2, "facing");
        EXPECT_EQ(fighter_value(line, 1, "input"), 0) << "the spots player pressed a key";
        if (fighter_value(line, 2, "score") > 0) {
            exchange.frames = play;
            break;
        }
    }
    return exchange;
}

class StuckState : public testing::TestWithParam<StuckPlace> {
protected:
    void SetUp() override
    {
        if (!sim_available() || !fs::exists(std::string(BUILT_DATA_DIR) + "/chars/char01.sch"))
            GTEST_SKIP() << "kuvaro-sim or the built data folder is missing";
    }
};

TEST_P(StuckState, the_computer_scores_on_an_idle_player_within_ten_seconds)
{
    for (int belt = 0; belt <= BELT_MAX; belt++) {
        const Exchange exchange = first_exchange(GetParam(), belt);
        EXPECT_GE(exchange.frames, 0) << "belt " << belt << ": never scored in the round";
        EXPECT_LE(exchange.frames, TEN_SECONDS) << "belt " << belt;
        EXPECT_LE(exchange.turns, MOST_TURNS) << "belt " << belt << ": turned " << exchange.turns << " times";
    }
}

INSTANTIATE_TEST_SUITE_P(Places, StuckState, testing::ValuesIn(PLACES),
                         [](const testing::TestParamInfo<StuckPlace>& info) { return info.param.name; });

}  // namespace
