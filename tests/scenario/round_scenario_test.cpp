// round_scenario_test.cpp -- whole-game runs of single rounds: how Escape, the clock and the pause
// after a hit end or stretch a round, and when key presses reach the fighters.
#include <gtest/gtest.h>

#include "scenario_run.h"
#include "test_support.h"

namespace {

class RoundScenario : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim_available())
            GTEST_SKIP() << "kuvaro-sim is not built";
        dir = test_scratch_dir();
    }

    // A two-player match without sound, with a one-frame attack on the attack key (main-row 1).
    SimRun run_two_player(const std::vector<std::string>& round_script,
                          std::vector<std::pair<long, std::string>> shots = {},
                          MoveSource attack = attack_move(1, 10))
    {
        ScenarioData data;
        data.extra_moves.push_back(attack);
        EXPECT_TRUE(scenario_write_data(dir, data));
        SimOptions options;
        options.script = script_start_match(2);
        options.script.insert(options.script.end(), round_script.begin(), round_script.end());
        options.max_ms = 300000;
        options.shots = std::move(shots);
        return sim_run(dir, options);
    }

    const TraceLine* round_frame(const SimRun& run, long frame)
    {
        for (const TraceLine& line : run.frames)
            if (line.text("kind") == "round" && round_frame_of(line) == frame)
                return &line;
        ADD_FAILURE() << "no round frame " << frame << " in the trace";
        return nullptr;
    }

    std::string dir;
};

TEST_F(RoundScenario, escape_during_a_pause_ends_the_round_at_the_end_of_its_frame)
{
    // The hit is found in frame 10, so the pause counts down from frame 11 on.
    SimRun run = run_two_player({"frame=10 down 1", "frame=11 up 1", "frame=30 down escape"});
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(run.round_ends[0].num("round_end"), 16);
    EXPECT_EQ(run.round_ends[0].num("round_frame"), 30);
    const TraceLine* last = round_frame(run, 30);
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->num("pause"), 100);
    EXPECT_EQ(fighter_value(*last, 2, "points"), 2) << "points come back only when the pause ends";
    EXPECT_TRUE(frames_of_kind(run, "show").empty()) << "Escape ends the match with no poses";
}

struct ClockEnding {
    const char* name;
    long escape_frame;
    long expected_result;
};

// ctest lists each case by its name.
void PrintTo(const ClockEnding& c, std::ostream* out)
{
    *out << c.name;
}

class ClockEndingScenario : public RoundScenario, public testing::WithParamInterface<ClockEnding> {};

TEST_P(ClockEndingScenario, ends_the_first_round)
{
    const ClockEnding& c = GetParam();
    // Round 2 starts after a 60-frame show when round 1 ran out; Escape there ends the match.
    SimRun run = run_two_player({"frame=" + std::to_string(c.escape_frame) + " down escape",
                                 "frame=" + std::to_string(c.escape_frame) + " up escape",
                                 "frame=1805 down escape"});
    ASSERT_GE(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(run.round_ends[0].num("round_end"), c.expected_result);
    EXPECT_EQ(run.round_ends[0].num("round_frame"), c.escape_frame);
}

INSTANTIATE_TEST_SUITE_P(
    EscapeAndTimeUp, ClockEndingScenario,
    testing::Values(ClockEnding{"escape_before_the_last_second_quits", 1799, 16},
                    ClockEnding{"escape_in_the_frame_the_clock_reaches_0_is_time_up", 1800, 32}),
    [](const testing::TestParamInfo<ClockEnding>& info) { return std::string(info.param.name); });

TEST_F(RoundScenario, clock_shows_30_until_the_60th_frame_and_00_in_the_last)
{
    SimRun run = run_two_player({"frame=1801 down escape"},
                                {{present_of_round_frame(59), "f59.png"},
                                 {present_of_round_frame(60), "f60.png"},
                                 {present_of_round_frame(1800), "f1800.png"}});
    ASSERT_GE(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(run.round_ends[0].num("round_end"), 32);
    EXPECT_EQ(run.round_ends[0].num("round_frame"), 1800);
    const struct {
        const char* shot;
        const char* clock;
    } cases[] = {{"f59.png", "30"}, {"f60.png", "29"}, {"f1800.png", "00"}};
    for (const auto& c : cases) {
        Image image = png_read(dir + "/" + c.shot);
        ASSERT_GT(image.width, 0) << c.shot << " was not written";
        EXPECT_EQ(read_digits(image, 120, 15, 2), c.clock) << c.shot;
    }
    const TraceLine* f59 = round_frame(run, 59);
    const TraceLine* f60 = round_frame(run, 60);
    ASSERT_TRUE(f59 && f60);
    EXPECT_EQ(f59->num("round_timer"), 30);
    EXPECT_EQ(f60->num("round_timer"), 29);
}

TEST_F(RoundScenario, clock_stands_still_for_the_119_frames_inside_a_pause)
{
    SimRun run = run_two_player({"frame=100 down 1", "frame=101 up 1", "frame=1921 down escape"});
    ASSERT_GE(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(run.round_ends[0].num("round_end"), 32);
    EXPECT_EQ(run.round_ends[0].num("round_frame"), 1800 + 119);

    const TraceLine* first_in_pause = round_frame(run, 101);
    const TraceLine* last_in_pause = round_frame(run, 219);
    const TraceLine* pause_end = round_frame(run, 220);
    ASSERT_TRUE(first_in_pause && last_in_pause && pause_end);
    EXPECT_EQ(first_in_pause->num("pause"), 119);
    EXPECT_EQ(last_in_pause->num("pause"), 1);
    EXPECT_EQ(pause_end->num("pause"), 0);
    // Frame 100 is the 100th counted frame (29 s left); the next second passes at counted frame 120,
    // which the pause pushes from frame 120 to frame 239.
    EXPECT_EQ(round_frame(run, 238)->num("round_timer"), 29);
    EXPECT_EQ(round_frame(run, 239)->num("round_timer"), 28);
    // Two-player: both back at 4 points when the pause ends.
    EXPECT_EQ(fighter_value(*last_in_pause, 2, "points"), 2);
    EXPECT_EQ(fighter_value(*pause_end, 2, "points"), 4);
}

TEST_F(RoundScenario, hud_shows_scores_and_points_taken_from_the_frame_after_each_hit)
{
    // Both attack in frame 10 with a half hit lasting 4 frames: each hit scores 5 and takes 1 point,
    // in frames 10 to 13, and each shows on the HUD one frame later.
    std::vector<std::pair<long, std::string>> shots;
    for (long frame = 10; frame <= 14; frame++)
        shots.push_back({present_of_round_frame(frame), "f" + std::to_string(frame) + ".png"});
    SimRun run = run_two_player({"frame=10 down 1", "frame=10 down right shift", "frame=11 up 1",
                                 "frame=11 up right shift", "frame=20 down escape"},
                                shots, attack_move(4, 10, 0));
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    const struct {
        long frame;
        const char* score;
        const char* left_icons;   // places 15 and 35: what fighter 1 took from fighter 2
        const char* right_icons;  // places 220 and 240: what fighter 2 took from fighter 1
    } cases[] = {
        {10, "0", "..", ".."},  {11, "5", ".1", "1."},  {12, "10", ".2", "2."},
        {13, "15", "12", "21"}, {14, "20", "22", "22"},
    };
    for (const auto& c : cases) {
        Image image = png_read(dir + "/f" + std::to_string(c.frame) + ".png");
        ASSERT_GT(image.width, 0) << "frame " << c.frame;
        const int digits = static_cast<int>(std::string(c.score).size());
        // "%5d" pads with spaces, which the scenario font has no glyph for: the digits start at x.
        EXPECT_EQ(read_digits(image, 10, 15, digits), c.score) << "frame " << c.frame;
        EXPECT_EQ(read_digits(image, 210, 15, digits), c.score) << "frame " << c.frame;
        EXPECT_EQ(read_icons(image, {15, 35}), c.left_icons) << "frame " << c.frame;
        EXPECT_EQ(read_icons(image, {220, 240}), c.right_icons) << "frame " << c.frame;
    }
}

TEST_F(RoundScenario, one_player_points_stay_taken_after_a_pause)
{
    ScenarioData data;
    data.extra_moves.push_back(attack_move(1, 10));
    ASSERT_TRUE(scenario_write_data(dir, data));
    SimOptions options;
    options.script = script_start_match(1);
    // Fighter 1 walks away during the pause; its end puts both back at their marks.
    options.script.insert(options.script.end(), {"frame=5 down 1", "frame=6 up 1", "frame=20 down d",
                                                 "frame=80 up d", "frame=140 down escape"});
    options.max_ms = 60000;
    SimRun run = sim_run(dir, options);
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(run.round_ends[0].num("round_end"), 16);
    const TraceLine* walked = round_frame(run, 124);
    const TraceLine* pause_end = round_frame(run, 125);
    ASSERT_TRUE(walked && pause_end);
    EXPECT_GT(fighter_value(*walked, 1, "x"), 80);
    EXPECT_EQ(pause_end->num("pause"), 0);
    EXPECT_EQ(fighter_value(*pause_end, 2, "points"), 2);
    EXPECT_EQ(fighter_value(*pause_end, 2, "move_id"), 0) << "back at the mark after move 3's frame";
    EXPECT_EQ(fighter_value(*pause_end, 1, "x"), 80);
}

struct KnockOutEnding {
    const char* name;
    std::vector<std::string> extra_script;
    long expected_result;
    size_t expected_frame_runs;  // rounds and shows in the trace
};

// ctest lists each case by its name.
void PrintTo(const KnockOutEnding& c, std::ostream* out)
{
    *out << c.name;
}

class KnockOutScenario : public RoundScenario, public testing::WithParamInterface<KnockOutEnding> {};

// One-player: two frames of a full hit (frames 5 and 6) take all of fighter 2's points; the pause,
// started afresh in frame 6, ends in frame 126, and only then is the knock-out found.
TEST_P(KnockOutScenario, at_the_end_of_the_pause)
{
    const KnockOutEnding& c = GetParam();
    ScenarioData data;
    data.extra_moves.push_back(attack_move(2, 10));
    ASSERT_TRUE(scenario_write_data(dir, data));
    SimOptions options;
    options.script = script_start_match(1);
    options.script.push_back("frame=5 down 1");
    options.script.push_back("frame=6 up 1");
    options.script.insert(options.script.end(), c.extra_script.begin(), c.extra_script.end());
    options.max_ms = 60000;
    SimRun run = sim_run(dir, options);
    ASSERT_GE(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(run.round_ends[0].num("round_end"), c.expected_result);
    EXPECT_EQ(run.round_ends[0].num("round_frame"), 126);
    EXPECT_EQ(frame_runs(run).size(), c.expected_frame_runs) << frame_runs_text(frame_runs(run));
    for (long frame = 7; frame < 126; frame++) {
        const TraceLine* line = round_frame(run, frame);
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(fighter_value(*line, 2, "points"), 0) << "frame " << frame;
        ASSERT_GT(line->num("pause"), 0) << "frame " << frame;
    }
}

INSTANTIATE_TEST_SUITE_P(
    OnePlayer, KnockOutScenario,
    testing::Values(
        // The next round (frames 127 on) is stopped by Escape after the 240-frame show.
        KnockOutEnding{"ends_the_round", {"frame=130 down escape"}, 48, 3},
        KnockOutEnding{"escape_in_the_same_frame_wins_over_it", {"frame=126 down escape"}, 16, 1}),
    [](const testing::TestParamInfo<KnockOutEnding>& info) { return std::string(info.param.name); });

struct KeyTiming {
    const char* name;
    long up_frame;
    bool reaches_fighter;
};

// ctest lists each case by its name.
void PrintTo(const KeyTiming& c, std::ostream* out)
{
    *out << c.name;
}

class KeyTimingScenario : public RoundScenario, public testing::WithParamInterface<KeyTiming> {};

TEST_P(KeyTimingScenario, walk_key)
{
    const KeyTiming& c = GetParam();
    SimRun run = run_two_player({"frame=20 down d", "frame=" + std::to_string(c.up_frame) + " up d",
                                 "frame=30 down escape"});
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    bool walked = false;
    for (const TraceLine& line : frames_of_kind(run, "round"))
        walked = walked || fighter_value(line, 1, "move_id") == 1;
    EXPECT_EQ(walked, c.reaches_fighter);
}

INSTANTIATE_TEST_SUITE_P(
    PressAndRelease, KeyTimingScenario,
    testing::Values(KeyTiming{"released_in_the_same_frame_never_reaches_the_fighter", 20, false},
                    KeyTiming{"released_a_frame_later_is_read_once", 21, true}),
    [](const testing::TestParamInfo<KeyTiming>& info) { return std::string(info.param.name); });

TEST_F(RoundScenario, key_held_across_a_round_start_counts_as_released)
{
    // D is pressed in round 1 and never let go; round 1 runs out at frame 1800, round 2 starts
    // at frame 1801 after the show. Only a new key-down brings D back.
    SimRun run = run_two_player({"frame=20 down d", "frame=1850 down d", "frame=1860 down escape"});
    ASSERT_EQ(run.round_ends.size(), 2u) << run.output;
    EXPECT_EQ(fighter_value(*round_frame(run, 1000), 1, "move_id"), 1);
    for (long frame = 1802; frame < 1850; frame++)
        ASSERT_NE(fighter_value(*round_frame(run, frame), 1, "move_id"), 1) << "frame " << frame;
    EXPECT_EQ(fighter_value(*round_frame(run, 1850), 1, "move_id"), 1);
}

}  // namespace
