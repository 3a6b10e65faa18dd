// The game's own karateka played with key scripts in kuvaro-sim, as a player would: every attack
// started from its stance lands in full on a standing opponent at its ideal distance and is stopped
// by the matching guard, and the fixed moves that keys start come and go as they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "data/character.h"
#include "fighter/fighter.h"
#include "scenario_run.h"
#include "sim.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

const std::string DATA_DIR = std::string(KUVARO_BIN_DIR) + "/data";
constexpr long BOW_OVER = 80;  // the opening bow takes no input before this round frame

struct Technique {
    int id;
    int trigger;
    int stance;
    int ideal;
    int score;
    uint32_t attack_class;
    int advance;  // how far the technique carries the attacker forward before it strikes
    bool forward; // strikes in front of the attacker (a back kick strikes behind it)
};

std::vector<Technique> techniques()
{
    static Fighter karateka;
    screen_format = sim_screen_format();
    LoadError error{};
    std::vector<Technique> found;
    if (!character_load(&karateka, (DATA_DIR + "/chars/char01.sch").c_str(), &error)) {
        ADD_FAILURE() << error.text;
        return found;
    }
    for (int32_t m = 0; m < karateka.moves->count; m++) {
        const Move* move = table_get<Move>(karateka.moves, m);
        if (!move->trigger)
            continue;
        int advance = 0;
        for (int32_t s = 0; s < move->steps->count; s++) {
            const MoveStep* step = table_get<MoveStep>(move->steps, s);
            if (s > 0)
                advance += step->dx;
            if (step->attack_boxes && step->attack_boxes->count > 0) {
                const HitBox* box = table_get<HitBox>(step->attack_boxes, 0);
                found.push_back({move->id, move->trigger, move->stance, step->ideal_distance, step->score_value,
                                 step->flags & STEP_ATTACK_CLASS, advance, box->x2 > 0});
                break;
            }
        }
    }
    return found;
}

// Fighter 1 faces right: forward is D, back A, up W, down X, attack the main-row 1.
std::vector<std::string> keys_of(int input)
{
    std::vector<std::string> keys;
    if (input & INPUT_FORWARD)
        keys.push_back("d");
    if (input & INPUT_BACK)
        keys.push_back("a");
    if (input & INPUT_UP)
        keys.push_back("w");
    if (input & INPUT_DOWN)
        keys.push_back("x");
    if (input & INPUT_ATTACK)
        keys.push_back("1");
    return keys;
}

void press(std::vector<std::string>& script, long frame, const std::vector<std::string>& keys, bool down)
{
    for (const std::string& key : keys)
        script.push_back("frame=" + std::to_string(frame) + (down ? " down " : " up ") + key);
}

std::string fresh_data_folder()
{
    const std::string dir = test_scratch_dir() + "/data";
    EXPECT_TRUE(test_copy_built_data(dir));
    return dir;
}

SimRun play(const std::vector<std::string>& moves, long last_frame)
{
    std::vector<std::string> script = script_start_match(2);
    script.insert(script.end(), moves.begin(), moves.end());
    script.push_back("frame=" + std::to_string(last_frame) + " down escape");
    script.push_back("ms=" + std::to_string(last_frame * 17 + 5000) + " down 4");
    SimOptions options;
    options.script = script;
    options.max_ms = last_frame * 17 + 20000;
    return sim_run(fresh_data_folder(), options);
}

// The round frame at which fighter 1, walking forward from the end of the bow, first stands at
// most `distance` from fighter 2: learnt from one walk across the floor.
long frame_at_distance(int distance)
{
    static std::vector<std::pair<long, long>> walk;  // round frame, distance
    if (walk.empty()) {
        SimRun run = play({"frame=" + std::to_string(BOW_OVER) + " down d"}, 400);
        for (const TraceLine& line : frames_of_kind(run, "round"))
            walk.emplace_back(round_frame_of(line), fighter_value(line, 2, "x") - fighter_value(line, 1, "x"));
    }
    for (const auto& [frame, d] : walk)
        if (frame > BOW_OVER && d <= distance)
            return frame;
    return -1;
}

struct Outcome {
    long first_score = 0;      // fighter 1's score after its first hit
    long points_after = 4;     // fighter 2's points then
    bool guarded = false;      // fighter 2 entered a guard move
    long distance_at_hit = -1;
    std::string story;         // fighter 2's moves from the strike on, for failure messages
};

Outcome attack(const Technique& t, bool guard)
{
    const long stop = frame_at_distance(t.ideal + t.advance);
    EXPECT_GT(stop, 0) << "fighter 1 never came within " << t.ideal + t.advance;
    std::vector<std::string> script = {"frame=" + std::to_string(BOW_OVER) + " down d",
                                       "frame=" + std::to_string(stop) + " up d"};
    long strike = stop + 4;
    if (t.stance == 1) {
        // Crouching techniques start from the crouch.
        press(script, strike, {"x"}, true);
        strike += 8;
    }
    std::vector<std::string> keys = keys_of(t.trigger);
    press(script, strike, keys, true);
    if (guard)
        script.push_back("frame=" + std::to_string(strike) + " down [6]");  // fighter 2 faces left: back
    // Let go once the technique has started, so it is not started again.
    press(script, strike + 6, keys, false);
    if (t.stance == 1)
        press(script, strike + 6, {"x"}, false);
    SimRun run = play(script, strike + 120);
    EXPECT_EQ(run.status, 0) << run.output;

    Outcome outcome;
    long told = -2;
    for (const TraceLine& line : frames_of_kind(run, "round")) {
        const long move = fighter_value(line, 2, "move_id");
        if (round_frame_of(line) >= strike && move != told && outcome.story.size() < 300) {
            outcome.story += " " + std::to_string(round_frame_of(line)) + ":" + std::to_string(move) + "@" +
                             std::to_string(fighter_value(line, 2, "x") - fighter_value(line, 1, "x"));
            told = move;
        }
        if (move == MOVE_GUARD_HIGH || move == MOVE_GUARD_MIDDLE)
            outcome.guarded = true;
        if (outcome.first_score == 0 && fighter_value(line, 1, "score") != 0) {
            outcome.first_score = fighter_value(line, 1, "score");
            outcome.points_after = fighter_value(line, 2, "points");
            outcome.distance_at_hit = fighter_value(line, 2, "x") - fighter_value(line, 1, "x");
        }
    }
    return outcome;
}

class KaratekaMoves : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim_available() || !fs::exists(DATA_DIR + "/chars/char01.sch"))
            GTEST_SKIP() << "kuvaro-sim or the built data folder is missing";
    }
};

TEST_F(KaratekaMoves, EveryAttackLandsInFullAtItsIdealDistance)
{
    const std::vector<Technique> all = techniques();
    ASSERT_GE(all.size(), 12u) << "the karateka has fewer than twelve attacks";
    for (const Technique& t : all) {
        if (!t.forward)
            continue;  // strikes behind: the opponent stands in front when a round starts
        const Outcome o = attack(t, false);
        EXPECT_EQ(o.first_score, t.score) << "move " << t.id << " (keys " << t.trigger << ") at distance "
                                          << t.ideal + t.advance << ": hit at " << o.distance_at_hit;
        EXPECT_EQ(o.points_after, 2) << "move " << t.id;
    }
}

TEST_F(KaratekaMoves, EveryGuardableAttackIsStoppedByTheMatchingGuard)
{
    int tried = 0;
    for (const Technique& t : techniques()) {
        // Sweeps have no guard, and nobody guards what comes from beyond guarding distance.
        if (!t.forward || t.attack_class == 0x40 || t.attack_class == 0 || t.ideal + t.advance >= 56)
            continue;
        tried++;
        const Outcome o = attack(t, true);
        EXPECT_TRUE(o.guarded) << "move " << t.id << " (keys " << t.trigger << ") was not guarded";
        EXPECT_EQ(o.first_score, 0) << "move " << t.id << " scored through the guard; fighter 2:" << o.story;
    }
    EXPECT_GE(tried, 5) << "the karateka has too few attacks that a guard can meet";
}

TEST_F(KaratekaMoves, FixedMovesComeAndGoWithTheirKeys)
{
    struct Case {
        std::vector<std::string> keys;
        int move;
    } cases[] = {
        {{"d"}, MOVE_WALK_FORWARD}, {{"a"}, MOVE_WALK_BACK}, {{"x"}, MOVE_CROUCH},
        {{"w"}, MOVE_JUMP},         {{"w", "a"}, MOVE_JUMP_BACK}, {{"x", "a"}, MOVE_ROLL_BACK},
        {{"z"}, MOVE_ROLL_BACK},
    };
    for (const Case& c : cases) {
        std::vector<std::string> script;
        press(script, BOW_OVER + 10, c.keys, true);
        press(script, BOW_OVER + 30, c.keys, false);
        SimRun run = play(script, BOW_OVER + 200);
        bool entered = false;
        long last_move = -1;
        for (const TraceLine& line : frames_of_kind(run, "round")) {
            const long frame = round_frame_of(line);
            if (frame >= BOW_OVER + 10 && frame < BOW_OVER + 30 && fighter_value(line, 1, "move_id") == c.move)
                entered = true;
            last_move = fighter_value(line, 1, "move_id");
        }
        EXPECT_TRUE(entered) << "keys " << c.keys[0] << (c.keys.size() > 1 ? "+" + c.keys[1] : "")
                             << " did not start move " << c.move;
        EXPECT_EQ(last_move, MOVE_STANCE) << "move " << c.move << " did not come back to the stance";
    }
}

// A fighter who has got past the other, or never has, taps down and back: it turns round on the
// spot, for every tap a person makes (up to 200 ms, 12 frames); held for 300 ms or more, the same
// keys roll it backwards and it keeps its facing. Fighter 1's down + left is Z and fighter 2's
// down + right is keypad 3, each down and back for a fighter facing the way it started.
TEST_F(KaratekaMoves, ATapOfDownAndBackTurnsTheFighterRoundAndAHoldRolls)
{
    const long tap = BOW_OVER + 260;
    const long walked = BOW_OVER + 220;  // 132 pixels: well past an opponent 100 pixels away
    const long close = frame_at_distance(8);
    ASSERT_GT(close, 0);
    struct Case {
        std::string name;
        int who;
        std::vector<std::string> approach;  // script lines before the tap
        long tap_at;
        std::string tap_key;
        bool crossed;  // the fighter has its back to the other one when it taps
        long frames;   // how long the key is held
        bool rolls;
    };
    const std::vector<std::string> walk_through = {"frame=" + std::to_string(BOW_OVER) + " down d",
                                                   "frame=" + std::to_string(walked) + " up d"};
    std::vector<Case> cases = {
        {"fighter 2 walks through", 2,
         {"frame=" + std::to_string(BOW_OVER) + " down [4]", "frame=" + std::to_string(walked) + " up [4]"}, tap,
         "[3]", true, 4, false},
        {"fighter 1 lands a flying kick behind", 1,
         {"frame=" + std::to_string(BOW_OVER) + " down d", "frame=" + std::to_string(close) + " up d",
          "frame=" + std::to_string(close + 4) + " down e", "frame=" + std::to_string(close + 4) + " down 1",
          "frame=" + std::to_string(close + 10) + " up e", "frame=" + std::to_string(close + 10) + " up 1"},
         close + 60, "z", true, 4, false},
        {"fighter 1 not crossed", 1, {}, tap, "z", false, 4, false},
    };
    for (long frames = 1; frames <= 12; frames++)
        cases.push_back({"fighter 1 walks through, taps", 1, walk_through, tap, "z", true, frames, false});
    for (long frames : {19, 25, 32})
        cases.push_back({"fighter 1 walks through, holds", 1, walk_through, tap, "z", true, frames, true});

    for (const Case& c : cases) {
        const std::string name = c.name + " for " + std::to_string(c.frames) + " frames";
        const long tap_at = c.tap_at;
        std::vector<std::string> script = c.approach;
        script.push_back("frame=" + std::to_string(tap_at) + " down " + c.tap_key);
        script.push_back("frame=" + std::to_string(tap_at + c.frames) + " up " + c.tap_key);
        SimRun run = play(script, tap_at + 80);
        ASSERT_EQ(run.status, 0) << name << ": " << run.output;

        long turned_at = -1, x_at_tap = -1, x_last = -1, moved = 0;
        bool crossed_at_tap = false, faces_after_turn = false;
        long facing_at_tap = -1;
        for (const TraceLine& line : frames_of_kind(run, "round")) {
            const long frame = round_frame_of(line);
            const long x = fighter_value(line, c.who, "x");
            if (frame == tap_at - 1) {
                crossed_at_tap = !faces_the_other(line, c.who);
                x_at_tap = x;
                facing_at_tap = fighter_value(line, c.who, "facing");
            }
            if (frame >= tap_at && turned_at < 0) {
                moved = std::max(moved, std::abs(x - x_at_tap));
                if (fighter_value(line, c.who, "facing") != facing_at_tap) {
                    turned_at = frame;
                    faces_after_turn = faces_the_other(line, c.who);
                }
            }
            x_last = x;
        }
        ASSERT_EQ(crossed_at_tap, c.crossed) << name << ": the fighters do not stand as the case needs";
        if (c.rolls) {
            EXPECT_LT(turned_at, 0) << name << ": a hold turned the fighter at frame " << turned_at - tap_at;
            // Fighter 1 faces right: its roll backwards takes it to smaller x.
            EXPECT_LE(x_last - x_at_tap, -20) << name << ": the fighter did not roll";
            continue;
        }
        ASSERT_GE(turned_at, 0) << name << ": the fighter never turned";
        EXPECT_LE(turned_at - tap_at, 30) << name;
        EXPECT_EQ(moved, 0) << name << ": the turn moved the fighter";
        // Turned round, a crossed fighter faces the other one, and one that was not faces away.
        EXPECT_EQ(faces_after_turn, c.crossed) << name;
    }
}

}  // namespace
