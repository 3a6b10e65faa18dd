// match_scenario_test.cpp -- whole matches on the simulated platform: rounds in turn with their
// jingles and backgrounds, the end poses and how long they are shown, belts, and the way back to
// the menu.
#include <gtest/gtest.h>

#include <algorithm>

#include "fighter/fighter.h"
#include "scenario_run.h"
#include "test_support.h"

namespace {

class MatchScenario : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim_available())
            GTEST_SKIP() << "kuvaro-sim is not built";
        dir = test_scratch_dir();
    }

    Image shot(const std::string& name)
    {
        Image image = png_read(dir + "/" + name);
        EXPECT_GT(image.width, 0) << name << " was not written";
        return image;
    }

    void expect_colour(const Image& image, int x, int y, Rgb expected, const std::string& what)
    {
        if (image.width == 0)
            return;
        const Rgb seen = image.play(x, y);
        EXPECT_TRUE(same_colour(seen, expected))
            << what << ": " << colour_text(seen) << ", expected " << colour_text(expected);
    }

    // Every frame of a run shows both fighters in these moves.
    void expect_poses(const FrameRun& show, long f1_move, long f2_move, const std::string& what)
    {
        for (const TraceLine& line : show.frames) {
            ASSERT_EQ(fighter_value(line, 1, "move_id"), f1_move) << what;
            ASSERT_EQ(fighter_value(line, 2, "move_id"), f2_move) << what;
        }
    }

    std::string dir;
};

// Screen spots: the background far from the fighters and the HUD, and each fighter's belt and body.
constexpr int BG_X = 128, BG_Y = 60;
constexpr int F1_X = 80, F2_X = 180;
constexpr int BELT_Y = GROUND_Y - (FIGHTER_HEIGHT - 1) + FIGHTER_BELT_ROW + 1;
constexpr int BODY_Y = GROUND_Y - 5;

std::vector<std::string> stream_opens(const std::string& sound_log)
{
    std::vector<std::string> opens;
    size_t start = 0;
    while (start < sound_log.size()) {
        size_t end = sound_log.find('\n', start);
        if (end == std::string::npos)
            end = sound_log.size();
        const std::string line = sound_log.substr(start, end - start);
        start = end + 1;
        if (line.find("FSOUND_Stream_OpenFile") == std::string::npos)
            continue;
        opens.push_back(line.find("mus/menu.ogg") != std::string::npos    ? "menu"
                        : line.find("mus/start.ogg") != std::string::npos ? "start"
                                                                          : line);
    }
    return opens;
}

TEST_F(MatchScenario, two_player_match_plays_four_rounds_with_jingles_then_the_menu_again)
{
    ScenarioData data;
    data.menu_music = true;
    data.jingle = true;
    std::string why;
    if (!scenario_write_data(dir, data, &why))
        GTEST_SKIP() << why;
    SimOptions options;
    options.sound = true;
    options.script = script_start_match(2);
    // Long after the match: 4 rounds of 1800 frames and 420 show frames, all at 16 ms.
    options.script.push_back("ms=150000 down 4");
    options.max_ms = 250000;
    // Frame 100 of every round: each round is 1800 frames and each show between them 60.
    for (int round = 0; round < 4; round++)
        options.shots.push_back({present_of_round_frame(round * 1860 + 100),
                                 "round" + std::to_string(round + 1) + ".png"});
    // The menu drawn anew after the match: title, menu, 4 rounds, 3 short shows and the last one.
    options.shots.push_back({2 + 4 * 1800 + 3 * 60 + 240 + 1, "menu_again.png"});
    SimRun run = sim_run(dir, options);
    EXPECT_EQ(run.status, 0) << run.output;

    ASSERT_EQ(run.round_ends.size(), 4u) << run.output;
    for (const TraceLine& end : run.round_ends)
        EXPECT_EQ(end.num("round_end"), 32);
    const std::vector<FrameRun> runs = frame_runs(run);
    ASSERT_EQ(frame_runs_text(runs),
              "round 1800, show 60, round 1800, show 60, round 1800, show 60, round 1800, show 240");
    for (int i = 1; i < 6; i += 2)
        expect_poses(runs[i], 4, 4, "show after round " + std::to_string(i / 2 + 1));
    expect_poses(runs[7], 5, 5, "show after round 4, equal scores");

    for (int round = 0; round < 4; round++) {
        const std::string name = "round" + std::to_string(round + 1);
        Image image = shot(name + ".png");
        expect_colour(image, BG_X, BG_Y, BACKGROUND_COLOURS[round % 3], name + " background");
        expect_colour(image, F1_X, BELT_Y, BELT_GREY, name + " fighter 1 belt");
        expect_colour(image, F2_X, BELT_Y, BELT_GREY, name + " fighter 2 belt");
        expect_colour(image, F1_X, BODY_Y, FIGHTER1_BODY, name + " fighter 1 body");
        expect_colour(image, F2_X, BODY_Y, FIGHTER2_BODY, name + " fighter 2 body");
    }

    // Each round waits for its jingle (0.25 s) to play through, and no longer than that by much:
    // the menu key comes at 10 ms, each show ends just before the next jingle starts.
    long jingle_start = 10;
    for (int i = 0; i < 8; i += 2) {
        const long first_frame_ms = runs[i].frames.front().num("ms");
        EXPECT_GE(first_frame_ms, jingle_start + 250) << "round " << i / 2 + 1;
        EXPECT_LE(first_frame_ms, jingle_start + 250 + 60) << "round " << i / 2 + 1;
        jingle_start = runs[i + 1].frames.back().num("ms");
    }

    Image menu = shot("menu_again.png");
    expect_colour(menu, BG_X, BG_Y, MENU_COLOUR, "the menu after the match");
    if (menu.width > 0) {
        EXPECT_EQ(read_digits(menu, 70, 145, 1), "4");
    }

    const std::vector<std::string> expected_opens = {"menu", "start", "start", "start", "start", "menu"};
    EXPECT_EQ(stream_opens(run.sound_log), expected_opens) << run.sound_log.substr(0, 2000);
    EXPECT_EQ(run.crash_log, "");
}

TEST_F(MatchScenario, one_player_match_goes_on_by_knock_out_and_ends_on_equal_points)
{
    ScenarioData data;
    // Two frames of a full hit take fighter 2's four points.
    data.extra_moves.push_back(attack_move(2, 10));
    ASSERT_TRUE(scenario_write_data(dir, data));
    SimOptions options;
    options.script = script_start_match(1);
    // Each knock-out round: attack in frame 5 of the round, hits in frames 5 and 6, the pause
    // started afresh in frame 6 ends in frame 126. Round 4 runs out of time (no hit).
    constexpr long KO_ROUND = 126;
    for (long round = 0; round < 3; round++) {
        const long first = round * KO_ROUND + 1;
        options.script.push_back("frame=" + std::to_string(first + 4) + " down 1");
        options.script.push_back("frame=" + std::to_string(first + 5) + " up 1");
    }
    options.max_ms = 200000;
    options.shots = {{present_of_round_frame(5), "hit0.png"},
                     {present_of_round_frame(6), "hit1.png"},
                     {present_of_round_frame(7), "hit2.png"}};
    // Rounds 3 and 4: presents of the shows (240 frames each) come between the rounds.
    options.shots.push_back({present_of_round_frame(2 * KO_ROUND + 50) + 2 * 240, "round3.png"});
    options.shots.push_back({present_of_round_frame(3 * KO_ROUND + 50) + 3 * 240, "round4.png"});
    SimRun run = sim_run(dir, options);

    ASSERT_EQ(run.round_ends.size(), 4u) << run.output;
    const long expected_ends[4][2] = {{48, KO_ROUND}, {48, 2 * KO_ROUND}, {48, 3 * KO_ROUND},
                                      {32, 3 * KO_ROUND + 1800}};
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(run.round_ends[i].num("round_end"), expected_ends[i][0]) << "round " << i + 1;
        EXPECT_EQ(run.round_ends[i].num("round_frame"), expected_ends[i][1]) << "round " << i + 1;
    }
    const std::vector<FrameRun> runs = frame_runs(run);
    ASSERT_EQ(frame_runs_text(runs),
              "round 126, show 240, round 126, show 240, round 126, show 240, round 1800, show 240");
    for (int i = 1; i < 6; i += 2)
        expect_poses(runs[i], 5, 4, "show after knock-out " + std::to_string(i / 2 + 1));
    expect_poses(runs[7], 4, 5, "show after time up at 4 points each: a tie goes against fighter 1");

    // The knock-out is found only when the pause ends: fighter 2 has had no points since frame 6.
    const FrameRun& first_round = runs[0];
    EXPECT_EQ(fighter_value(first_round.frames[6], 2, "points"), 0);
    EXPECT_EQ(first_round.frames[6].num("pause"), 119);
    EXPECT_EQ(first_round.frames.back().num("pause"), 0);
    EXPECT_EQ(fighter_value(first_round.frames.back(), 1, "score"), 20);

    // The HUD shows each hit from the frame after it: scores, then the points taken as icons.
    const struct {
        const char* shot;
        const char* score;
        const char* left_icons;
    } hud[] = {{"hit0.png", "0", ".."}, {"hit1.png", "10", ".2"}, {"hit2.png", "20", "22"}};
    for (const auto& c : hud) {
        Image image = shot(c.shot);
        if (image.width == 0)
            continue;
        // "%5d" at x 10: the font has no space, so the digits start at x 10.
        EXPECT_EQ(read_digits(image, 10, 15, static_cast<int>(std::string(c.score).size())), c.score) << c.shot;
        EXPECT_EQ(read_icons(image, {15, 35}), c.left_icons) << c.shot;
        EXPECT_EQ(read_icons(image, {220, 240}), "..") << c.shot;
    }

    // Belts rise after round 3 and show from round 4, which is played on the first background again.
    Image round3 = shot("round3.png");
    expect_colour(round3, BG_X, BG_Y, BACKGROUND_COLOURS[2], "round 3 background");
    expect_colour(round3, F1_X, BELT_Y, BELT_GREY, "round 3 fighter 1 belt");
    Image round4 = shot("round4.png");
    expect_colour(round4, BG_X, BG_Y, BACKGROUND_COLOURS[0], "round 4 background");
    expect_colour(round4, F1_X, BELT_Y, BELT_YELLOW, "round 4 fighter 1 belt");
    expect_colour(round4, F2_X, BELT_Y, BELT_YELLOW, "round 4 fighter 2 belt");
    expect_colour(round4, F2_X, BODY_Y, FIGHTER2_BODY, "round 4 fighter 2 body");
}

TEST_F(MatchScenario, computer_fighter_2_keeps_the_input_of_an_earlier_two_player_round)
{
    ASSERT_TRUE(scenario_write_data(dir, ScenarioData{}));
    SimOptions options;
    // Two-player: fighter 2 walks (keypad 4 is forward for it, facing left) until Escape in frame 10.
    // Then a one-player match from the menu: nobody reads fighter 2's keys, so it walks on.
    options.script = script_start_match(2);
    options.script.insert(options.script.end(),
                          {"frame=5 down [4]", "frame=10 down escape", "ms=1000 down 1", "frame=20 down escape"});
    options.max_ms = 5000;
    SimRun run = sim_run(dir, options);
    const std::vector<FrameRun> runs = frame_runs(run);
    ASSERT_EQ(frame_runs_text(runs), "round 10, round 10") << run.output;
    EXPECT_EQ(fighter_value(runs[0].frames.back(), 2, "input"), INPUT_FORWARD);
    for (const TraceLine& line : runs[1].frames)
        EXPECT_EQ(fighter_value(line, 2, "input"), INPUT_FORWARD);
    EXPECT_EQ(fighter_value(runs[1].frames.back(), 2, "move_id"), 1);
}

TEST_F(MatchScenario, one_player_belts_rise_every_third_round_up_to_red)
{
    ScenarioData data;
    data.extra_moves.push_back(attack_move(2, 10));
    ASSERT_TRUE(scenario_write_data(dir, data));
    SimOptions options;
    options.script = script_start_match(1);
    // 24 knock-out rounds of 126 frames, then Escape in round 25.
    constexpr long KO_ROUND = 126, SHOW = 240, ROUNDS = 24;
    for (long round = 0; round < ROUNDS; round++) {
        const long first = round * KO_ROUND + 1;
        options.script.push_back("frame=" + std::to_string(first + 4) + " down 1");
        options.script.push_back("frame=" + std::to_string(first + 5) + " up 1");
    }
    options.script.push_back("frame=" + std::to_string(ROUNDS * KO_ROUND + 3) + " down escape");
    options.max_ms = 600000;
    // Frame 50 of round 22, the first round after the belts reached red.
    options.shots = {{2 + 21 * (KO_ROUND + SHOW) + 50, "round22.png"}};
    SimRun run = sim_run(dir, options);

    const std::vector<FrameRun> runs = frame_runs(run);
    ASSERT_EQ(runs.size(), static_cast<size_t>(2 * ROUNDS + 1)) << frame_runs_text(runs);
    for (long round = 1; round <= ROUNDS + 1; round++) {
        const TraceLine& first = runs[static_cast<size_t>(2 * (round - 1))].frames.front();
        const long expected = std::min((round - 1) / 3, 7L);
        EXPECT_EQ(fighter_value(first, 1, "belt"), expected) << "round " << round;
        EXPECT_EQ(fighter_value(first, 2, "belt"), expected) << "round " << round;
    }
    Image image = shot("round22.png");
    expect_colour(image, F1_X, BELT_Y, {180, 0, 0}, "round 22 fighter 1 belt");
    expect_colour(image, F2_X, BELT_Y, {180, 0, 0}, "round 22 fighter 2 belt");
}

}  // namespace
