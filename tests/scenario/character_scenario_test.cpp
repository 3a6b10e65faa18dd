// character_scenario_test.cpp -- whole-game runs over characters at the edge of what the loader
// accepts: the game has to start with them and show what they describe.
#include <gtest/gtest.h>

#include "fighter/fighter.h"
#include "scenario_run.h"
#include "test_support.h"

namespace {

TEST(CharacterScenario, second_fighter_on_the_pack_palette_starts_and_looks_like_the_first)
{
    if (!sim_available())
        GTEST_SKIP() << "kuvaro-sim is not built";
    const std::string dir = test_scratch_dir();
    ScenarioData data;
    // With the second fighter not recoloured, fighter 2 has to show the same body colour as
    // fighter 1, FIGHTER1_BODY, at both spots below.
    data.second_fighter_recoloured = false;
    ASSERT_TRUE(scenario_write_data(dir, data));
    SimOptions options;
    options.script = script_start_match(2);
    // Escape, pressed in frame 20 and released in frame 21, ends the round; the key 4 at 3000 ms
    // comes once the game is back in the menu.
    options.script.insert(options.script.end(), {"frame=20 down escape", "frame=21 up escape", "ms=3000 down 4"});
    options.max_ms = 10000;
    options.shots = {{present_of_round_frame(10), "round.png"}};
    SimRun run = sim_run(dir, options);

    EXPECT_EQ(run.status, 0) << run.output;
    // The crash log must not name the second fighter's file: the loader took it without complaint.
    EXPECT_EQ(run.crash_log.find("chars/char01.sch"), std::string::npos) << run.crash_log;
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    Image round = png_read(dir + "/round.png");
    ASSERT_GT(round.width, 0);
    constexpr int BODY_Y = GROUND_Y - 5;
    // The fighter's top row is GROUND_Y - (FIGHTER_HEIGHT - 1); the belt is sampled one row below
    // FIGHTER_BELT_ROW from there.
    constexpr int BELT_Y = GROUND_Y - (FIGHTER_HEIGHT - 1) + FIGHTER_BELT_ROW + 1;
    for (int x : {80, 180}) {
        SCOPED_TRACE(x == 80 ? "fighter 1" : "fighter 2");
        EXPECT_TRUE(same_colour(round.play(x, BODY_Y), FIGHTER1_BODY)) << colour_text(round.play(x, BODY_Y));
        EXPECT_TRUE(same_colour(round.play(x, BELT_Y), BELT_GREY)) << colour_text(round.play(x, BELT_Y));
    }
}

}  // namespace
