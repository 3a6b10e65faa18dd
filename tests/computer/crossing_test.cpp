// Fighters who cross, played whole in kuvaro-sim with the game's own karateka: at every belt the
// computer turns round on an idle player who has walked through it, without turning back and forth,
// and strikes before the exchange is over; and it never walks through a player who stands still.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fighter/fighter.h"
#include "game/match_flow.h"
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

// One exchange: from the end of the bow to fighter 2's hit or the end of the round.
struct Exchange {
    long from = 0;        // its first round frame
    bool crossed = false; // fighter 2 had its back to fighter 1 at some frame
    bool scored = false;  // fighter 2 hit fighter 1
    long turns = 0;
    long away = 0, longest_away = 0;
};

TEST_F(Crossing, TheComputerTurnsOnAnIdlePlayerWhoWalkedThroughItAndStrikes)
{
    constexpr long LONGEST_AWAY = 120;     // frames facing away from the idle player
    constexpr long MOST_TURNS = 2;         // in an exchange, and in any second
    constexpr long SECOND = 60;
    int crossings = 0;
    for (int belt = 0; belt <= BELT_MAX; belt++) {
        SimRun run = play_against("through", belt, 3);
        ASSERT_EQ(run.status, 0) << run.output;
        std::vector<Exchange> exchanges;
        Exchange now;
        bool bowing = true, open = false;
        long score = 0, facing = -1;
        std::vector<long> turn_frames;
        auto close = [&](bool counts) {
            if (open && counts)
                exchanges.push_back(now);
            open = false;
        };
        for (const TraceLine& line : run.trace) {
            if (line.has("round_end")) {
                // A round the stand-in left when it had played enough says nothing.
                close(line.num("round_end") != ROUND_QUIT);
                bowing = true;
                continue;
            }
            if (line.text("kind") != "round")
                continue;
            const long frame = round_frame_of(line);
            const bool bow = fighter_value(line, 1, "move_id") == MOVE_START || fighter_value(line, 2, "move_id") == MOVE_START;
            if (bowing && !bow) {
                now = Exchange{frame};
                open = true;
            }
            bowing = bow;
            if (bow) {
                close(true);
                facing = fighter_value(line, 2, "facing");
                continue;
            }
            if (fighter_value(line, 2, "facing") != facing && facing >= 0) {
                now.turns++;
                turn_frames.push_back(frame);
                long in_second = 0;
                for (long at : turn_frames)
                    in_second += at > frame - SECOND ? 1 : 0;
                EXPECT_LE(in_second, MOST_TURNS) << "belt " << belt << ": turned in the second before frame " << frame;
            }
            facing = fighter_value(line, 2, "facing");
            if (!faces_the_other(line, 2)) {
                now.crossed = true;
                now.away++;
                now.longest_away = std::max(now.longest_away, now.away);
            } else {
                now.away = 0;
            }
            if (fighter_value(line, 2, "score") > score && open) {
                now.scored = true;
                close(true);
            }
            score = fighter_value(line, 2, "score");
        }
        ASSERT_FALSE(exchanges.empty()) << "belt " << belt;
        for (const Exchange& e : exchanges) {
            if (!e.crossed)
                continue;
            crossings++;
            // The stand-in never attacks: a score of fighter 2's is a strike after it turned round.
            EXPECT_TRUE(e.scored) << "belt " << belt << ": crossed at frame " << e.from << ", never struck";
            EXPECT_LE(e.longest_away, LONGEST_AWAY) << "belt " << belt << ", from frame " << e.from << ": faced away";
            EXPECT_LE(e.turns, MOST_TURNS) << "belt " << belt << ", from frame " << e.from << ": turned";
        }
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
