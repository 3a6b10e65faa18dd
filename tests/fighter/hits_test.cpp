// Hit detection and scoring: box overlap with mirroring, full and half hits, points, hit sounds,
// reactions, and two fighters hitting each other in the same frame.
#include <gtest/gtest.h>

#include <vector>

#include "fighter/fighter.h"
#include "fsound_debug.h"
#include "test_character.h"

namespace {

constexpr uint16_t STRIKE = 80;  // the move under test in every character below

// A one-step endless move with the given boxes and scoring.
MoveSpec strike(std::vector<HitBox> attack, std::vector<HitBox> body, uint32_t attack_class = 0x10,
                int16_t ideal_distance = 0, int16_t score_value = 0, uint16_t hit_sound_group = NO_SOUND_GROUP,
                uint16_t hit_sound_index = 0)
{
    // The attack class travels in the step's flags, where hit_reaction_move reads it; duration -1
    // makes the step endless, so the fighter stays on it however often hits are checked.
    StepSpec step{.duration = -1, .flags = attack_class};
    step.attack_boxes = attack;
    step.body_boxes = body;
    step.ideal_distance = ideal_distance;
    step.score_value = score_value;
    step.hit_sound_group = hit_sound_group;
    step.hit_sound_index = hit_sound_index;
    // Only the id and the one step are given, so the move's loop step, stance and trigger keep
    // their MoveSpec defaults.
    return {STRIKE, {step}};
}

// place runs first and the fields are set after it, so x, facing and armed end as given whatever
// place left there; armed is forced to 1 because fighters_check_hits scores nothing for an unarmed
// attacker.
void stand(TestFighter& t, int32_t x, uint8_t facing)
{
    t.place(STRIKE);
    t->x = x;
    t->facing = facing;
    t->armed = 1;
}

// Boxes are offsets from the anchor, mirrored when the fighter faces left. Facing right at x 100,
// reach covers 110 to 130; a torso at 140 covers 130 to 150, so the shared edge 130 counts, while
// at 141 it starts at 131. Facing left, reach becomes 70 to 90, so a torso at 60 (50 to 70)
// touches and one at 59 misses. A defender box 0 to 20 facing left at 150 covers 130 to 150 and
// touches reach.
TEST(AttackLands, BoxesOverlapInScreenSpaceWithTouchingEdgesCounting)
{
    struct Case {
        const char* name;
        int32_t attacker_x;
        uint8_t attacker_facing;
        std::vector<HitBox> attack;
        int32_t defender_x;
        uint8_t defender_facing;
        std::vector<HitBox> body;
        bool lands;
    };
    const HitBox reach{10, -10, 30, 0};  // 10 to 30 pixels in front of the anchor
    const HitBox torso{-10, -10, 10, 0};
    const Case cases[] = {
        {"right_edge_touches_left_edge", 100, 0, {reach}, 140, 0, {torso}, true},
        {"one_pixel_apart", 100, 0, {reach}, 141, 0, {torso}, false},
        {"left_edge_touches_right_edge", 100, 0, {reach}, 100, 0, {torso}, true},
        {"attacker_facing_left_strikes_leftwards", 100, 1, {reach}, 60, 0, {torso}, true},
        {"attacker_facing_left_just_short", 100, 1, {reach}, 59, 0, {torso}, false},
        {"attacker_facing_left_misses_behind_it", 100, 1, {reach}, 120, 0, {torso}, false},
        {"defender_facing_left_is_mirrored", 100, 0, {reach}, 150, 1, {{0, -10, 20, 0}}, true},
        {"defender_facing_left_just_out", 100, 0, {reach}, 151, 1, {{0, -10, 20, 0}}, false},
        {"bottom_touches_top", 100, 0, {{10, -50, 30, -40}}, 120, 0, {{-10, -40, 10, 0}}, true},
        {"above_the_body", 100, 0, {{10, -50, 30, -41}}, 120, 0, {{-10, -40, 10, 0}}, false},
        {"second_attack_box_lands", 100, 0, {{10, -90, 30, -80}, reach}, 120, 0, {torso}, true},
        {"second_body_box_is_hit", 100, 0, {reach}, 120, 0, {{-10, -90, 10, -80}, torso}, true},
        {"no_attack_boxes", 100, 0, {}, 120, 0, {torso}, false},
        {"no_body_boxes", 100, 0, {reach}, 120, 0, {}, false},
    };
    for (const Case& c : cases) {
        // The attacker gets no body boxes and the defender no attack boxes, so only the attacker's
        // reach against the defender's body decides the result.
        TestFighter a({strike(c.attack, {})});
        TestFighter d({strike({}, c.body)});
        stand(a, c.attacker_x, c.attacker_facing);
        stand(d, c.defender_x, c.defender_facing);
        EXPECT_EQ(fighter_attack_lands(a.get(), d.get()), c.lands) << c.name;
    }
}

TEST(AttackLands, DefenderStandingHigherIsMissed)
{
    TestFighter a({strike({{10, -10, 30, 0}}, {})});
    TestFighter d({strike({}, {{-10, -10, 10, 0}})});
    stand(a, 100, 0);
    stand(d, 120, 0);
    // Heights are offsets from y: with the attacker on the ground its reach spans GROUND_Y - 10 to
    // GROUND_Y. Lifting the defender by 11 puts its body's bottom at GROUND_Y - 11, one pixel
    // above; lifting it by 10 makes the edges touch.
    d->y = GROUND_Y - 11;
    EXPECT_FALSE(fighter_attack_lands(a.get(), d.get()));
    d->y = GROUND_Y - 10;
    EXPECT_TRUE(fighter_attack_lands(a.get(), d.get()));
}

// The class is the step flags value: 0x10 and 0x30 give the face reaction, 0x20 the body one, 0x40
// the sweep, and each becomes MOVE_HIT_BEHIND when the defender faces away; 0x00, 0x50 and 0x70
// give -1. At the same x, a defender facing right counts as facing the attacker.
TEST(Reaction, ChosenByAttackClassAndWhetherTheDefenderFacesTheAttacker)
{
    struct Case {
        const char* name;
        uint32_t attack_class;
        int32_t attacker_x;
        int32_t defender_x;
        uint8_t defender_facing;
        int32_t expected;
    };
    const Case cases[] = {
        {"high_to_the_face", 0x10, 100, 150, 1, MOVE_HIT_FACE},
        {"high_from_behind", 0x10, 100, 150, 0, MOVE_HIT_BEHIND},
        {"middle_to_the_face", 0x20, 100, 150, 1, MOVE_HIT_BODY},
        {"middle_from_behind", 0x20, 100, 150, 0, MOVE_HIT_BEHIND},
        {"class_30_reacts_like_high", 0x30, 100, 150, 1, MOVE_HIT_FACE},
        {"class_30_from_behind", 0x30, 100, 150, 0, MOVE_HIT_BEHIND},
        {"low_sweeps", 0x40, 100, 150, 1, MOVE_HIT_SWEPT},
        {"low_from_behind", 0x40, 100, 150, 0, MOVE_HIT_BEHIND},
        {"attacker_on_the_right_faced", 0x10, 150, 100, 0, MOVE_HIT_FACE},
        {"attacker_on_the_right_behind", 0x10, 150, 100, 1, MOVE_HIT_BEHIND},
        {"same_x_defender_facing_right_faces", 0x10, 100, 100, 0, MOVE_HIT_FACE},
        {"same_x_defender_facing_left_turned_away", 0x10, 100, 100, 1, MOVE_HIT_BEHIND},
        {"class_0_no_reaction", 0x00, 100, 150, 1, -1},
        {"class_50_no_reaction", 0x50, 100, 150, 1, -1},
        {"class_70_no_reaction_from_behind", 0x70, 100, 150, 0, -1},
    };
    for (const Case& c : cases) {
        TestFighter a({strike({}, {}, c.attack_class)});
        // The defender is never placed: only its x and facing matter, and the reaction is chosen
        // from the attacker's step.
        TestFighter d;
        stand(a, c.attacker_x, 0);
        d->x = c.defender_x;
        d->facing = c.defender_facing;
        EXPECT_EQ(hit_reaction_move(a.get(), d.get()), c.expected) << c.name;
    }
}

// Attacker (fighter 1) at x 100 facing right, defender (fighter 2) at x 200 facing left: distance 100,
// and the attack box reaches anything in front.
struct Duel {
    TestFighter f1;
    TestFighter f2;
    // more2 defaults to a filler move with id 0xFFFF and one default step, used only when fighter
    // 2 must own a reaction move.
    Duel(MoveSpec attack1, MoveSpec attack2, MoveSpec more2 = {0xFFFF, {{}}})
        : f1({attack1}), f2({attack2, more2})
    {
        stand(f1, 100, 0);
        stand(f2, 200, 1);
        // Fighter 2's step and hit sounds go to channels 3 and 4, apart from fighter 1's step
        // channel 1 and hit channel 2, so each request shows which fighter made it.
        f2->step_channel = 3;
        f2->hit_channel = 4;
        // Cleared after both fighters are placed, so the sound checks see only what
        // fighters_check_hits requests.
        fsound_debug_reset();
    }
};

// From x 100 facing right this reaches 100 to 250, covering the defender's body at 200 (190 to
// 210).
const std::vector<HitBox> LONG_REACH = {{0, -100, 150, 0}};
const std::vector<HitBox> BODY = {{-10, -100, 10, 0}};

// At distance 100 a hit is full when the ideal distance is 96 to 104: the attacker gains
// score_value and the defender loses 2 points. Otherwise it is half: score_value / 2 truncated
// toward zero (7 gives 3, -3 gives -1) and 1 point. Points never drop below 0, and the defender's
// score and the attacker's points are untouched.
TEST(Scoring, FullHitWithinFourPixelsOfTheIdealDistanceHalfOtherwise)
{
    struct Case {
        const char* name;
        int16_t ideal_distance;
        int16_t score_value;
        int32_t defender_points;
        int32_t expected_score;
        int32_t expected_points;
    };
    const Case cases[] = {
        {"ideal_96_at_100_is_full", 96, 10, 4, 10, 2},
        {"ideal_104_at_100_is_full", 104, 10, 4, 10, 2},
        {"ideal_95_at_100_is_half", 95, 10, 4, 5, 3},
        {"ideal_105_at_100_is_half", 105, 10, 4, 5, 3},
        {"half_of_7_is_3", 0, 7, 4, 3, 3},
        {"half_of_minus_3_is_minus_1", 0, -3, 4, -1, 3},
        {"full_negative_value", 100, -3, 4, -3, 2},
        {"points_stop_at_0_after_a_full_hit", 100, 10, 1, 10, 0},
        {"points_stay_0_after_a_half_hit", 0, 10, 0, 5, 0},
        {"negative_ideal_distance_is_far_off", -100, 10, 4, 5, 3},
    };
    for (const Case& c : cases) {
        Duel duel(strike(LONG_REACH, BODY, 0x10, c.ideal_distance, c.score_value), strike({}, BODY));
        duel.f1->score = 50;
        duel.f2->points = c.defender_points;
        // The result has bit 1 for fighter 1 landing and bit 2 for fighter 2; only fighter 1
        // attacks here.
        EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1) << c.name;
        EXPECT_EQ(duel.f1->score, 50 + c.expected_score) << c.name;
        EXPECT_EQ(duel.f2->points, c.expected_points) << c.name;
        EXPECT_EQ(duel.f2->score, 0) << c.name;
        EXPECT_EQ(duel.f1->points, 4) << c.name;
    }
}

TEST(Scoring, DistanceIsTheSameWhicheverSideTheAttackerStands)
{
    // Fighter 2 strikes leftwards from x 200; the distance is still 100, so ideal 96 gives a full
    // hit and the result is 2.
    Duel duel(strike({}, BODY), strike(LONG_REACH, BODY, 0x10, 96, 10));
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 2);
    EXPECT_EQ(duel.f2->score, 10);
    EXPECT_EQ(duel.f1->points, 2);
}

TEST(Scoring, LandedHitPlaysItsSoundAndStartsTheReaction)
{
    // Class 0x20 against a defender facing the attacker gives MOVE_HIT_BODY, and sound group 3,
    // index 1 goes on fighter 1's hit channel 2.
    Duel duel(strike(LONG_REACH, BODY, 0x20, 100, 10, 3, 1), strike({}, BODY));
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1);
    EXPECT_EQ(fsound_debug_last_request(2), test_sample(3, 1)) << "on the attacker's hit channel";
    EXPECT_EQ(fsound_debug_last_request(1), nullptr);
    EXPECT_EQ(fsound_debug_last_request(4), nullptr);
    EXPECT_EQ(duel.f2->move_id, MOVE_HIT_BODY);
    EXPECT_EQ(duel.f2->armed, 1);
    EXPECT_EQ(duel.f1->move_id, STRIKE);
    EXPECT_EQ(duel.f1->armed, 1) << "the attacker stays armed";
    // The boxes still overlap on the next frame: the same attack scores again.
    duel.f2.place(STRIKE);
    // Nothing disarms the attacker after a hit, so with fighter 2 back on STRIKE the overlap
    // scores another 10.
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1);
    EXPECT_EQ(duel.f1->score, 20);
}

TEST(Scoring, ClassZeroScoresAndSoundsWithoutAReaction)
{
    // Class 0 picks no reaction move, but scoring and the hit sound go on without one.
    Duel duel(strike(LONG_REACH, BODY, 0x00, 100, 10, 2, 0), strike({}, BODY));
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1);
    EXPECT_EQ(duel.f1->score, 10);
    EXPECT_EQ(duel.f2->points, 2);
    EXPECT_EQ(duel.f2->move_id, STRIKE);
    EXPECT_EQ(fsound_debug_last_request(2), test_sample(2, 0));
}

TEST(Scoring, HitWithoutSoundPlaysNothing)
{
    Duel duel(strike(LONG_REACH, BODY, 0x10, 100, 10), strike({}, BODY));
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1);
    EXPECT_EQ(fsound_debug_last_request(2), nullptr);
}

TEST(Scoring, ReactionAlreadyCurrentIsNotRestarted)
{
    // Fighter 2 owns a two-step MOVE_HIT_FACE and sits on its second step with 2 ticks left; class
    // 0x10 from the side it faces picks that same move, and starting the current move changes
    // nothing.
    Duel duel(strike(LONG_REACH, BODY, 0x10, 100, 10), strike({}, BODY),
              {MOVE_HIT_FACE, {{.duration = 5, .body_boxes = BODY}, {.duration = 5, .body_boxes = BODY}}});
    duel.f2.place(MOVE_HIT_FACE, 1);
    duel.f2->ticks_left = 2;
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1);
    EXPECT_EQ(duel.f2->step_index, 1);
    EXPECT_EQ(duel.f2->ticks_left, 2);
}

TEST(Scoring, BothFightersHitEachOtherInTheSameFrame)
{
    // Fighter 1's hit is full (ideal 100) and fighter 2's is half (ideal 0, so 7 / 2 = 3): the
    // result is 3 and the points fall to 3 and 2.
    Duel duel(strike(LONG_REACH, BODY, 0x20, 100, 10, 1, 1), strike(LONG_REACH, BODY, 0x40, 0, 7, 3, 0));
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 3);
    EXPECT_EQ(duel.f1->score, 10);
    EXPECT_EQ(duel.f2->score, 3);
    EXPECT_EQ(duel.f1->points, 3);
    EXPECT_EQ(duel.f2->points, 2);
    // Each reaction comes from the other's attack, chosen before either starts.
    EXPECT_EQ(duel.f1->move_id, MOVE_HIT_SWEPT);
    EXPECT_EQ(duel.f2->move_id, MOVE_HIT_BODY);
    EXPECT_EQ(fsound_debug_last_request(2), test_sample(1, 1));
    EXPECT_EQ(fsound_debug_last_request(4), test_sample(3, 0));
}

TEST(Scoring, UnarmedFighterNeverLandsButCanBeHit)
{
    // Both strikes would be full hits worth 10; disarming fighter 1 leaves only fighter 2's bit in
    // the result.
    Duel duel(strike(LONG_REACH, BODY, 0x10, 100, 10, 1, 0), strike(LONG_REACH, BODY, 0x10, 100, 10, 1, 1));
    duel.f1->armed = 0;
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 2);
    EXPECT_EQ(duel.f1->score, 0);
    EXPECT_EQ(duel.f2->points, 4);
    EXPECT_EQ(duel.f2->score, 10);
    EXPECT_EQ(duel.f1->points, 2);
    EXPECT_EQ(duel.f1->move_id, MOVE_HIT_FACE);
    EXPECT_EQ(duel.f1->armed, 1) << "starting the reaction arms it again";
    EXPECT_EQ(fsound_debug_last_request(2), nullptr);

    // With fighter 1 back on STRIKE and both disarmed, neither can land.
    duel.f1.place(STRIKE);
    duel.f1->armed = 0;
    duel.f2->armed = 0;
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 0);
}

TEST(Scoring, ScoreStopsAtTheLimitInsteadOfOverflowing)
{
    // Adding 32767 to a score 10 below INT32_MAX would overflow int32_t; the score is held at
    // INT32_MAX instead.
    Duel duel(strike(LONG_REACH, BODY, 0x10, 100, 32767), strike({}, BODY));
    duel.f1->score = INT32_MAX - 10;
    EXPECT_EQ(fighters_check_hits(duel.f1.get(), duel.f2.get()), 1);
    EXPECT_EQ(duel.f1->score, INT32_MAX);
}

}  // namespace
