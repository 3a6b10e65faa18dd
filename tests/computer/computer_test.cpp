// The computer opponent keeps to a player's means: it acts through its input bits alone, never
// looks at its opponent's keys, reacts a reaction time late, rolls its own dice from the match's
// seed, and plays any character from what the character file says of its moves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/data_writer.h"
#include "fighter/fighter.h"
#include "game/computer_opponent.h"
#include "game/match_flow.h"
#include "render/screen.h"
#include "sim.h"
#include "test_support.h"

namespace {

const std::string DATA_DIR = std::string(KUVARO_BIN_DIR) + "/data";

// The game's own karateka, loaded into both fighters as start-up does.
void load_karateka()
{
    screen_format = sim_screen_format();
    LoadError error{};
    const std::string path = DATA_DIR + "/chars/char01.sch";
    ASSERT_TRUE(character_load(&fighter1, path.c_str(), &error)) << error.text;
    ASSERT_TRUE(character_load(&fighter2, path.c_str(), &error)) << error.text;
}

void start_round(int32_t belt)
{
    computer_idle = false;
    computer_belt_override[1] = -1;
    fighter2.belt = static_cast<uint8_t>(belt);
    fighter1.points = fighter2.points = 4;
    fighter1.score = fighter2.score = 0;
    fighter_reset(&fighter1, 1);
    fighter_reset(&fighter2, 2);
    computer_match_start(12345);
}

// A screen to draw on: drawing a step is what marks a fighter's turn.
uint16_t* screen_pixels()
{
    static uint16_t pixels[SIM_SCREEN_W * SIM_SCREEN_H];
    screen_set_size(SIM_SCREEN_W, SIM_SCREEN_H, SIM_SCREEN_PITCH);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin(32, 24);
    return pixels;
}

// One frame of fighter 2 under the computer, in the round loop's order; fighter 1 is left as the
// caller put it.
uint8_t computer_frame()
{
    computer_control(&fighter2, &fighter1);
    fighter_tick(&fighter2);
    fighter_command(&fighter2, &fighter1);
    fighter_draw(&fighter2, screen_pixels());
    return fighter2.input;
}

// An attack of the karateka that the opponent can see coming: a trigger move whose first step
// already carries an attack class.
int32_t visible_attack()
{
    for (int32_t m = 0; m < fighter1.moves->count; m++) {
        const Move* move = table_get<Move>(fighter1.moves, m);
        if (move->trigger && move->stance == 0 &&
            (table_get<MoveStep>(move->steps, 0)->flags & STEP_ATTACK_CLASS) != 0)
            return move->id;
    }
    return -1;
}

TEST(ComputerOpponent, NeverLooksAtTheOpponentsKeys)
{
    load_karateka();
    for (int32_t belt : {0, 3, 7}) {
        std::vector<uint8_t> plays[2];
        for (int run = 0; run < 2; run++) {
            start_round(belt);
            uint32_t noise = 99;
            for (int frame = 0; frame < 900; frame++) {
                // Same picture on the screen; only the keys behind fighter 1 differ.
                noise = noise * 1103515245u + 12345u;
                fighter1.input = run == 0 ? 0 : static_cast<uint8_t>((noise >> 16) & 31);
                plays[run].push_back(computer_frame());
            }
        }
        EXPECT_EQ(plays[0], plays[1]) << "belt " << belt;
    }
}

TEST(ComputerOpponent, ReactsToWhatItSawAReactionTimeAgo)
{
    load_karateka();
    const int32_t attack = visible_attack();
    ASSERT_GE(attack, 0) << "the karateka has no attack that shows from its first step";
    const int32_t change_at = 300;
    for (int32_t belt = 0; belt <= BELT_MAX; belt++) {
        const int32_t delay = computer_skill(belt).reaction_frames;
        std::vector<uint8_t> plays[2];
        for (int run = 0; run < 2; run++) {
            start_round(belt);
            for (int frame = 0; frame < change_at + delay + 60; frame++) {
                if (run == 1 && frame == change_at) {
                    // Fighter 1 jumps into an armed attack right in front of fighter 2.
                    fighter1.x = fighter2.x - 40;
                    fighter_set_move(&fighter1, attack);
                }
                plays[run].push_back(computer_frame());
            }
        }
        for (int frame = 0; frame < change_at + delay; frame++)
            ASSERT_EQ(plays[0][frame], plays[1][frame])
                << "belt " << belt << ": frame " << frame << " already answers what happened at frame "
                << change_at << ", sooner than its reaction time of " << delay << " frames";
    }
}

TEST(ComputerOpponent, TheSameSeedPlaysTheSameMatch)
{
    const std::string dir = test_scratch_dir();
    // The game writes its crash log where it runs: a copy of the data, never the build's own.
    ASSERT_TRUE(test_copy_built_data(dir + "/data"));
    std::string traces[2];
    for (int run = 0; run < 2; run++) {
        const std::string trace = dir + "/trace" + std::to_string(run) + ".jsonl";
        const std::string command = "cd '" + dir + "/data' && '" KUVARO_BIN_DIR "/kuvaro-sim' --no-sound"
                                    " --player1 random --rounds 3 --player-seed 7 --max-ms 2000000 --trace '" +
                                    trace + "' > /dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        traces[run] = test_read_text(trace);
    }
    ASSERT_FALSE(traces[0].empty());
    EXPECT_TRUE(traces[0] == traces[1]) << "two runs of the same script differ";
    // The computer's fighter did play: its input is not zero throughout.
    EXPECT_NE(traces[0].find("\"f2\": {\"points\""), std::string::npos);
    EXPECT_NE(traces[0].find("\"input\": 1,"), std::string::npos);
}

// A character of the test's own, unlike the karateka: other triggers, other reaches.
CharacterSource small_character()
{
    CharacterSource c;
    PackFrameSource dot;
    dot.group = 1;
    dot.width = dot.height = 1;
    dot.pixels = {1};
    c.pack.frames.push_back(dot);
    PackFrameSource alt = dot;
    alt.group = ALT_PALETTE_GROUP;
    alt.index = 1;
    alt.own_palette = true;
    c.pack.frames.push_back(alt);

    const std::vector<HitBox> body = {{-8, -70, 8, 0}};
    auto still_step = [&](uint8_t stance) {
        StepSource s;
        s.frame_group = 1;
        s.duration = 10;
        s.stance = stance;
        s.flags = STEP_ACCEPTS_INPUT;
        s.body_boxes = body;
        return s;
    };
    for (int32_t id : FIXED_MOVE_IDS) {
        MoveSource m;
        m.id = static_cast<uint16_t>(id);
        const uint8_t stance = id == MOVE_CROUCH ? 1 : 0;
        StepSource s = still_step(stance);
        if (id == MOVE_WALK_FORWARD || id == MOVE_WALK_BACK)
            s.dx = id == MOVE_WALK_FORWARD ? 3 : -3;
        m.steps = {s, s};
        if (id == MOVE_STANCE || id == MOVE_CROUCH || id == MOVE_WALK_FORWARD || id == MOVE_WALK_BACK)
            m.loop_step = 0;
        c.moves.push_back(m);
    }
    auto technique = [&](uint16_t id, uint16_t trigger, uint8_t stance, HitBox strike, int16_t ideal) {
        MoveSource m;
        m.id = id;
        m.trigger = trigger;
        m.stance = stance;
        StepSource wind = still_step(stance);
        wind.flags = 0x10;
        wind.duration = 3;
        StepSource hit = wind;
        hit.duration = 6;
        hit.attack_boxes = {strike};
        hit.ideal_distance = ideal;
        hit.score_value = 120;
        StepSource back = still_step(stance);
        back.flags = 0;
        back.duration = 4;
        m.steps = {wind, hit, back};
        c.moves.push_back(m);
    };
    technique(500, 17, 0, {0, -60, 26, -50}, 30);  // a short jab on forward + attack
    technique(501, 24, 1, {0, -20, 40, -10}, 45);  // a long low kick from the crouch, down + attack
    return c;
}

// Both fighters made from the character; the computer plays fighter 2 at red against an idle
// fighter 1 for half a minute or until it scores. Gives every input it pressed.
std::set<int> play_character(const CharacterSource& character, bool scores = true)
{
    const std::string path = test_scratch_dir() + "/small.sch";
    test_write_file(path, character_write(character));
    screen_format = sim_screen_format();
    LoadError error{};
    std::set<int> inputs;
    EXPECT_TRUE(character_load(&fighter1, path.c_str(), &error)) << error.text;
    EXPECT_TRUE(character_load(&fighter2, path.c_str(), &error)) << error.text;
    EXPECT_TRUE(character_check_playable(&fighter2, path.c_str(), &error)) << error.text;
    if (testing::Test::HasFailure())
        return inputs;

    start_round(7);
    fighter1.input = 0;
    for (int frame = 0; frame < 1800 && fighter2.score == 0; frame++) {
        inputs.insert(computer_frame());
        fighter_tick(&fighter1);
        fighter_command(&fighter1, &fighter2);
        fighters_check_hits(&fighter1, &fighter2);
    }
    EXPECT_EQ(fighter2.score > 0, scores) << "the computer's score: " << fighter2.score;
    EXPECT_EQ(fighter1.score, 0);
    return inputs;
}

TEST(ComputerOpponent, PlaysAnotherCharacterFromItsFile)
{
    const std::set<int> inputs = play_character(small_character());
    // Beyond walking, crouching and jumping it presses only this character's triggers.
    const std::set<int> moving = {0, INPUT_FORWARD, INPUT_BACK, INPUT_UP, INPUT_DOWN, INPUT_UP | INPUT_FORWARD,
                                  INPUT_UP | INPUT_BACK};
    for (int input : inputs)
        EXPECT_TRUE(moving.count(input) || input == 17 || input == 24) << "pressed " << input;
    EXPECT_TRUE(inputs.count(17) || inputs.count(24));
}

TEST(ComputerOpponent, TakesOnlyTriggersThatAKeyboardCanPress)
{
    // Both techniques' triggers moved beyond the five input bits (256 + 17 and 32 + 24): no key
    // starts them, and pressing their low bits (17, 24) would start nothing of this character's.
    CharacterSource character = small_character();
    for (MoveSource& move : character.moves) {
        if (move.id == 500)
            move.trigger = 256 + 17;
        if (move.id == 501)
            move.trigger = 32 + 24;
    }
    for (int input : play_character(character, false)) {
        EXPECT_LT(input, 32) << "pressed " << input;
        EXPECT_TRUE(input != 17 && input != 24) << "pressed " << input << ", the low bits of a trigger";
    }
}

// Fighter 1 standing idle in the stance, as a player who has let go of the keys.
void idle_player_frame()
{
    fighter1.input = 0;
    fighter_tick(&fighter1);
    fighter_command(&fighter1, &fighter2);
    fighter_draw(&fighter1, screen_pixels());
}

bool second_faces_first()
{
    return fighter_faces(fighter2.x, fighter2.facing, fighter1.x);
}

// The frames a tap of the turn takes from the first press to the flip at the latest: the roll's
// turn steps played forwards and back again, and the frame that flips.
int32_t turn_length()
{
    const Move* roll = table_get<Move>(fighter2.moves, table_find_id(fighter2.moves, MOVE_ROLL_BACK));
    int32_t frames = 1;
    for (int32_t s = 0; s < roll->steps->count; s++) {
        const MoveStep* step = table_get<MoveStep>(roll->steps, s);
        if (step->flags & STEP_TURN)
            frames += 2 * step->duration;
    }
    return frames;
}

TEST(ComputerOpponent, TurnsRoundWhenItsOpponentGetsBehindItAndStrikes)
{
    load_karateka();
    for (int32_t belt = 0; belt <= BELT_MAX; belt++) {
        start_round(belt);
        // The opponent far in front: the computer comes on, walking.
        fighter1.x = FIGHTER_MIN_X;
        for (int frame = 0; frame < 150; frame++) {
            idle_player_frame();
            fighter1.x = FIGHTER_MIN_X;
            computer_frame();
        }
        ASSERT_TRUE(second_faces_first()) << "belt " << belt;
        ASSERT_EQ(fighter2.step->flags & STEP_ACCEPTS_INPUT, STEP_ACCEPTS_INPUT) << "belt " << belt << ": busy";
        // Now it stands behind the computer's fighter, its own back turned too, as after a crossing.
        fighter1.x = fighter2.x + 24;
        int32_t away = 0;
        while (!second_faces_first() && away <= 120) {
            idle_player_frame();
            computer_frame();
            away++;
        }
        EXPECT_LE(away, computer_skill(belt).reaction_frames + turn_length())
            << "belt " << belt << ": the computer took " << away << " frames to turn round";
        int32_t frames = 0;
        for (; frames < 900 && fighter2.score == 0; frames++) {
            idle_player_frame();
            computer_frame();
            fighters_check_hits(&fighter1, &fighter2);
        }
        EXPECT_GT(fighter2.score, 0) << "belt " << belt << ": turned round, it never struck the idle player";
    }
}

}  // namespace
