// Fighters who cross, played whole in kuvaro-sim with the game's own karateka: the computer turns
// round on an idle player who has walked through it and strikes, and never walks through a player
// who stands still.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "scenario_run.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string DATA_DIR = std::string(KUVARO_BIN_DIR) + "/data";

// One-player rounds against one of kuvaro-sim's stand-in players, in a copy of the data folder.
SimRun play_against(const std::string& player, int belt, int rounds)
{
    const std::string dir = test_scratch_dir() + "/" + player + "-belt" + std::to_string(belt);
    EXPECT_TRUE(test_copy_built_data(dir));
    SimOptions options;
    options.computer_plays = true;
    options.max_ms = 200000L * rounds;
    options.args = {"--player1", player, "--rounds", std::to_string(rounds), "--cpu-belt", std::to_string(belt)};
    return sim_run(dir, options);
}

class Crossing : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim_available() || !fs::exists(DATA_DIR + "/chars/char01.sch"))
            GTEST_SKIP() << "kuvaro-sim or the built data folder is missing";
    }
};

TEST_F(Crossing, TheComputerTurnsOnAnIdlePlayerWhoWalkedThroughItAndStrikes)
{
    int crossings = 0;
    for (int belt : {0, 2, 4}) {
        SimRun run = play_against("through", belt, 3);
        ASSERT_EQ(run.status, 0) << run.output;
        long away = 0, longest = 0;
        long score_when_crossed = -1;  // fighter 2's score when fighter 1 last got behind it
        bool struck_after_crossing = false;
        for (const TraceLine& line : frames_of_kind(run, "round")) {
            const long score = fighter_value(line, 2, "score");
            if (!faces_the_other(line, 2)) {
                if (away == 0) {
                    crossings++;
                    score_when_crossed = score;
                }
                away++;
            } else {
                away = 0;
            }
            longest = std::max(longest, away);
            // The stand-in never attacks: a score of fighter 2's after a crossing is a turned strike.
            if (score_when_crossed >= 0 && score > score_when_crossed)
                struck_after_crossing = true;
        }
        EXPECT_LE(longest, 120) << "belt " << belt << ": fighter 2 faced away for " << longest << " frames";
        EXPECT_TRUE(score_when_crossed < 0 || struck_after_crossing)
            << "belt " << belt << ": crossed, the computer never struck again";
    }
    EXPECT_GT(crossings, 0) << "the stand-in never got behind the computer's fighter";
}

TEST_F(Crossing, TheComputerNeverWalksThroughAPlayerWhoStandsStill)
{
    for (int belt : {0, 7}) {
        SimRun run = play_against("still", belt, 2);
        ASSERT_EQ(run.status, 0) << run.output;
        for (const TraceLine& line : frames_of_kind(run, "round"))
            ASSERT_LT(fighter_value(line, 1, "x"), fighter_value(line, 2, "x"))
                << "belt " << belt << ", round frame " << round_frame_of(line);
    }
}

}  // namespace
