// The move state machine: countdowns, the hold rule, playing forwards and backwards, loops,
// fallbacks, displacement, step sounds, triggers, commands, guards, turning and resets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fighter/fighter.h"
#include "fsound_debug.h"
#include "test_character.h"

namespace {

// Steps marked with this let fighter_tick and fighter_command act on the fighter's input.
constexpr uint32_t ACCEPTS = STEP_ACCEPTS_INPUT;

// A steady opponent far away whose step attacks with nothing: fighter_command then acts on input alone.
struct Bystander {
    TestFighter t;
    // x 240 is 140 from a fighter left at x 100, beyond the 60-pixel guard range, so the guard
    // rule never fires.
    Bystander() { t->x = 240; }
};

// Expected state after one tick; expect_positions checks all three fields together.
struct Position {
    int32_t move_id;
    int32_t step_index;
    int32_t x;
};

// Used only in failure messages, to show the actual state next to the expected one.
std::string describe(const Fighter* f)
{
    return "move " + std::to_string(f->move_id) + " step " + std::to_string(f->step_index) + " x " +
           std::to_string(f->x);
}

void expect_positions(TestFighter& t, const std::vector<Position>& expected)
{
    // Each entry is checked after its own tick, so the first entry is the state after one tick,
    // not the starting state.
    for (size_t frame = 0; frame < expected.size(); frame++) {
        fighter_tick(t.get());
        const Position& e = expected[frame];
        // One combined check, so a mismatch reports the whole state in a single message.
        EXPECT_TRUE(t->move_id == e.move_id && t->step_index == e.step_index && t->x == e.x)
            << "after tick " << frame + 1 << ": " << describe(t.get()) << ", expected move " << e.move_id
            << " step " << e.step_index << " x " << e.x;
    }
}

// A positive duration lasts that many ticks; 0 and negative values other than the endless -1 still
// last one tick. ticks_left starts at the raw duration, and after leaving step 0 it holds step 1's
// 100.
TEST(StepCountdown, StepIsCurrentForItsDurationAndAtLeastOneFrame)
{
    struct Case {
        int16_t duration;
        int32_t ticks_on_step;
    };
    for (Case c : {Case{5, 5}, Case{1, 1}, Case{0, 1}, Case{-2, 1}}) {
        TestFighter t({{50, {{.duration = c.duration}, {.duration = 100}}}});
        fighter_set_move(t.get(), 50);
        EXPECT_EQ(t->ticks_left, c.duration);
        int32_t ticks = 0;
        // The 20-tick cap stops the loop if step 0 never ends.
        while (t->step_index == 0 && ticks < 20) {
            fighter_tick(t.get());
            ticks++;
        }
        EXPECT_EQ(ticks, c.ticks_on_step) << "duration " << c.duration;
        EXPECT_EQ(t->ticks_left, 100);
    }
}

TEST(StepCountdown, EndlessStepStaysUntilAnotherMoveStartsAndIsNeverHeld)
{
    // The fields after the steps are, in this file, the loop step (-1 for none), the stance and
    // the trigger input.
    TestFighter t({{50, {{.duration = -1, .flags = STEP_HOLD}, {.duration = 1}}, -1, 0, INPUT_ATTACK}});
    fighter_set_move(t.get(), 50);
    t->input = INPUT_ATTACK;  // the move's trigger: would hold a step that could end
    // An endless step keeps ticks_left at -1 and stays armed, since the hold rule applies only
    // once a countdown has run out.
    for (int i = 0; i < 50; i++)
        fighter_tick(t.get());
    EXPECT_EQ(t->step_index, 0);
    EXPECT_EQ(t->ticks_left, -1);
    EXPECT_EQ(t->armed, 1);
    t->input = 0;
    fighter_tick(t.get());
    EXPECT_EQ(t->step_index, 0);
    // Only starting another move leaves the endless step.
    fighter_set_move(t.get(), MOVE_STANCE);
    EXPECT_EQ(t->move_id, MOVE_STANCE);
}

TEST(HoldRule, HeldStepWaitsWhileTheTriggerIsHeldAndStaysDisarmed)
{
    // Step 0 lasts 2 ticks and holds; the trigger 17 is pressed from the start.
    TestFighter t({{50, {{.duration = 2, .flags = STEP_HOLD}, {.duration = 3}, {.duration = 3}}, -1, 0, 17}});
    fighter_set_move(t.get(), 50);
    t->input = 17;
    fighter_tick(t.get());
    EXPECT_EQ(t->step_index, 0);
    EXPECT_EQ(t->armed, 1);  // not held before the countdown ends
    // Once the countdown has run out the step stays while input equals 17, ticks_left keeps
    // falling below zero and the fighter is disarmed.
    for (int32_t ticks_left : {0, -1, -2, -3}) {
        fighter_tick(t.get());
        EXPECT_EQ(t->step_index, 0);
        EXPECT_EQ(t->ticks_left, ticks_left);
        EXPECT_EQ(t->armed, 0);
    }
    t->input = INPUT_ATTACK;  // any other value lets go, the attack bit alone included
    fighter_tick(t.get());
    // Letting go moves straight to step 1 with its full duration.
    EXPECT_EQ(t->step_index, 1);
    EXPECT_EQ(t->ticks_left, 3);
    EXPECT_EQ(t->armed, 0) << "the move goes on disarmed after its held step";
}

TEST(HoldRule, HoldStepEndsOnTimeWhenTheInputDiffersFromTheTrigger)
{
    // Input 1 differs from the trigger 17, so the hold step ends after its 2 ticks like any other
    // and nothing disarms.
    TestFighter t({{50, {{.duration = 2, .flags = STEP_HOLD}, {.duration = 3}}, -1, 0, 17}});
    fighter_set_move(t.get(), 50);
    t->input = 1;
    fighter_tick(t.get());
    fighter_tick(t.get());
    EXPECT_EQ(t->step_index, 1);
    EXPECT_EQ(t->armed, 1);
}

TEST(PlayingForwards, LoopStepRepeatsTheTailOfTheMove)
{
    StepSpec s{.duration = 1, .dx = 1};
    // Loop step 2: after step 4 the move goes back to step 2 instead of falling back.
    TestFighter t({{50, {s, s, s, s, s}, 2}});
    fighter_set_move(t.get(), 50);
    std::vector<int32_t> seen;
    for (int i = 0; i < 8; i++) {
        fighter_tick(t.get());
        seen.push_back(t->step_index);
    }
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 3, 4, 2, 3, 4, 2}));
    EXPECT_EQ(t->move_id, 50);
    // fighter_set_move adds nothing for step 0, so 8 ticks each entering a step give 100 + 8.
    EXPECT_EQ(t->x, 108) << "each step entered adds its displacement, loops included";
}

TEST(PlayingBackwards, LoopingMovePlayedBackwardsRunsDownToItsFirstStepAndFallsBack)
{
    // Every step accepts input so fighter_command can act on the release.
    StepSpec s{.duration = 1, .flags = ACCEPTS, .dx = 1};
    TestFighter t({{50, {s, s, s, s, s}, 2}});
    Bystander o;
    fighter_set_move(t.get(), 50);
    expect_positions(t, {{50, 1, 101}, {50, 2, 102}, {50, 3, 103}});
    t->input = 0;
    fighter_command(t.get(), o.t.get());  // letting go plays the move back out
    EXPECT_EQ(t->direction, -1);
    // Played backwards the move ignores its loop step and runs 2, 1, 0 while still adding each
    // step's dx (103 up to 106), then falls back to MOVE_STANCE without moving x and plays
    // forwards again.
    expect_positions(t, {{50, 2, 104}, {50, 1, 105}, {50, 0, 106}, {MOVE_STANCE, 0, 106}});
    EXPECT_EQ(t->direction, 1);
}

TEST(PlayingBackwards, JumpLetGoPlaysBackAndFallsBackByTheFirstStepsStance)
{
    // Move 20's first step is crouched, so running out backwards ends in move 11.
    TestFighter t({{MOVE_JUMP,
                    {{.duration = 1, .stance = 1, .flags = ACCEPTS, .dx = 10},
                     {.duration = 1, .flags = ACCEPTS, .dx = 20},
                     {.duration = 1, .flags = ACCEPTS, .dx = 30}}},
                   {MOVE_CROUCH, {{.duration = 4, .stance = 1, .flags = ACCEPTS, .dx = 5}}, 0}});
    Bystander o;
    fighter_set_move(t.get(), MOVE_JUMP);
    // set_move adds no dx, so the ticks give 100 + 20 = 120 and + 30 = 150; backwards, step 1
    // gives 170 and step 0 gives 180, then the fallback enters MOVE_CROUCH and adds its first
    // step's 5.
    expect_positions(t, {{MOVE_JUMP, 1, 120}, {MOVE_JUMP, 2, 150}});
    t->input = 0;
    fighter_command(t.get(), o.t.get());
    // fighter_command only reverses the direction here; the move is unchanged.
    EXPECT_EQ(t->move_id, MOVE_JUMP);
    expect_positions(t, {{MOVE_JUMP, 1, 170}, {MOVE_JUMP, 0, 180}, {MOVE_CROUCH, 0, 185}});
}

TEST(PlayingForwards, MoveEndingCrouchedEntersMove11WithItsFirstStepOnTheSameFrame)
{
    // Move 60 ends on a crouched step, so running past it falls back to MOVE_CROUCH, whose first
    // step's dx, dy, duration and sound all apply on that same tick.
    TestFighter t({{60,
                    {{.duration = 1},
                     {.duration = 1, .stance = 1, .dx = 4, .sound_group = 1, .sound_index = 0}}},
                   {MOVE_CROUCH,
                    {{.duration = 5, .stance = 1, .dx = 7, .dy = -2, .sound_group = 2, .sound_index = 1}},
                    0}});
    fighter_set_move(t.get(), 60);
    fsound_debug_reset();
    // Entering step 1 adds its dx 4 and requests its sound on step channel 1.
    fighter_tick(t.get());
    EXPECT_EQ(t->step_index, 1);
    EXPECT_EQ(t->x, 104);
    EXPECT_EQ(fsound_debug_last_request(1), test_sample(1, 0)) << "step sound on the step channel";

    t->y = 140;  // the fallback starts move 11 on the ground, then adds its first step's dy
    fighter_tick(t.get());
    EXPECT_EQ(t->move_id, MOVE_CROUCH);
    EXPECT_EQ(t->step_index, 0);
    // x is 104 + 7 = 111, and y is GROUND_Y plus the first step's dy of -2.
    EXPECT_EQ(t->x, 111);
    EXPECT_EQ(t->y, GROUND_Y - 2);
    EXPECT_EQ(t->ticks_left, 5);
    EXPECT_EQ(fsound_debug_last_request(1), test_sample(2, 1));
    EXPECT_EQ(fsound_debug_last_request(2), nullptr) << "nothing on the hit channel";
}

TEST(PlayingForwards, StepWithoutSoundPlaysNothing)
{
    // Both steps leave the sound fields at their defaults, so entering step 1 requests nothing.
    TestFighter t({{60, {{.duration = 1}, {.duration = 1}}}});
    fighter_set_move(t.get(), 60);
    fsound_debug_reset();
    fighter_tick(t.get());
    EXPECT_EQ(fsound_debug_last_request(1), nullptr);
}

// Data the loader lets through but the fallback rule cannot serve: the fighter must still end on a
// real step of a real move.
TEST(PlayingForwards, FallbackThatCannotBeServedStillLandsOnAStep)
{
    struct Case {
        const char* name;
        uint16_t move_id;
        uint8_t last_stance;
        int32_t expected_move;
    };
    // A move that would fall back to itself starts over at step 0; stance 2 has no fallback move
    // and ends on MOVE_STANCE.
    const Case cases[] = {
        {"idle_move_ending_standing_starts_over", MOVE_STANCE, 0, MOVE_STANCE},
        {"crouch_ending_crouched_starts_over", MOVE_CROUCH, 1, MOVE_CROUCH},
        {"unknown_stance_ends_standing", 50, 2, MOVE_STANCE},
    };
    for (const Case& c : cases) {
        TestFighter t({{c.move_id, {{.duration = 1, .dx = 1}, {.duration = 1, .stance = c.last_stance, .dx = 1}}}});
        // Starting MOVE_START first matters because fighter_set_move with the current id changes
        // nothing; the next call then always starts c.move_id at step 0.
        fighter_set_move(t.get(), MOVE_START);
        fighter_set_move(t.get(), c.move_id);
        // One tick enters the last step, the next runs past it into the fallback.
        fighter_tick(t.get());
        fighter_tick(t.get());
        EXPECT_EQ(t->move_id, c.expected_move) << c.name;
        EXPECT_EQ(t->step_index, 0) << c.name;
        // The step pointer must be the table's own step 0 of the expected move, not merely a
        // matching index.
        EXPECT_EQ(t->step, t.step_of(static_cast<uint16_t>(c.expected_move), 0)) << c.name;
    }
}

TEST(Displacement, MirroredByFacingAndClampedToThePlayArea)
{
    struct Case {
        const char* name;
        uint8_t facing;
        int32_t x;
        int16_t dx;
        int16_t dy;
        int32_t expected_x;
        int32_t expected_y;
    };
    // Facing left subtracts dx, dy is added as is, and x is then clamped to 15..241: 17 - 5 = 12
    // becomes 15, and 230 - (-20) = 250 becomes 241.
    const Case cases[] = {
        {"right_adds_dx", 0, 100, 3, 0, 103, GROUND_Y},
        {"left_subtracts_dx", 1, 100, 3, 0, 97, GROUND_Y},
        {"dy_is_never_mirrored", 1, 100, 0, -6, 100, GROUND_Y - 6},
        {"left_clamped_at_15", 1, 17, 5, 0, 15, GROUND_Y},
        {"right_clamped_at_241", 0, 239, 5, 0, 241, GROUND_Y},
        {"left_backwards_step_clamped_at_241", 1, 230, -20, 0, 241, GROUND_Y},
        {"edge_values_stay", 0, 15, 0, 0, 15, GROUND_Y},
    };
    for (const Case& c : cases) {
        // Step 0 lasts one tick, so the single tick enters step 1 and applies its displacement
        // once.
        TestFighter t({{50, {{.duration = 1}, {.duration = -1, .dx = c.dx, .dy = c.dy}}}});
        fighter_set_move(t.get(), 50);
        t->facing = c.facing;
        t->x = c.x;
        fighter_tick(t.get());
        EXPECT_EQ(t->x, c.expected_x) << c.name;
        EXPECT_EQ(t->y, c.expected_y) << c.name;
    }
}

TEST(Displacement, ClampRunsOnEveryTickEvenWithoutAStepChange)
{
    // The step is endless, so no step is entered, yet x still ends inside 15..241.
    for (auto [x, expected] : {std::pair{300, 241}, std::pair{-5, 15}, std::pair{14, 15}, std::pair{242, 241}}) {
        TestFighter t({{50, {{.duration = -1}}}});
        fighter_set_move(t.get(), 50);
        t->x = x;
        fighter_tick(t.get());
        EXPECT_EQ(t->x, expected) << "from " << x;
    }
}

TEST(Triggers, FirstMatchingMoveInTableOrderForTheCurrentStance)
{
    // Moves 70 and 71 share trigger 5 and stance 0; 72 and 73 share trigger 9 with stances 1 and
    // 0.
    TestFighter t({{70, {{.flags = ACCEPTS}}, -1, 0, 5},
                   {71, {{.flags = ACCEPTS}}, -1, 0, 5},
                   {72, {{.flags = ACCEPTS}}, -1, 1, 9},
                   {73, {{.flags = ACCEPTS}}, -1, 0, 9},
                   {74, {{.flags = ACCEPTS}}, -1, 0, 17}});
    struct Case {
        const char* name;
        int32_t move_id;  // move 0 stands (stance 0), move 11 crouches (stance 1)
        uint8_t input;
        int32_t expected;
    };
    const Case cases[] = {
        {"earlier_move_wins", MOVE_STANCE, 5, 70},
        {"stance_must_match_standing", MOVE_STANCE, 9, 73},
        {"stance_must_match_crouching", MOVE_CROUCH, 9, 72},
        {"no_move_for_this_stance", MOVE_CROUCH, 5, -1},
        {"whole_value_not_single_bits", MOVE_STANCE, 1, -1},
        {"attack_bit_is_part_of_the_value", MOVE_STANCE, 17, 74},
        {"no_input_no_trigger", MOVE_STANCE, 0, -1},
    };
    for (const Case& c : cases) {
        t.place(c.move_id);
        t->input = c.input;
        // fighter_find_transition compares each move's stance with the current step's and its
        // trigger with the whole input value, returning the first match in table order, or -1.
        EXPECT_EQ(fighter_find_transition(t.get()), c.expected) << c.name;
    }
}

TEST(Triggers, TickStartsATriggerMoveOnlyFromAStepThatAcceptsInput)
{
    // Move 70 starts on input 5 from a standing step; move 75's only step lacks ACCEPTS.
    TestFighter t({{70, {{.duration = 3, .flags = ACCEPTS}, {.duration = 3, .flags = ACCEPTS}}, -1, 0, 5},
                   {75, {{.duration = -1}}}});
    t->input = 5;
    t.place(75);
    fighter_tick(t.get());
    EXPECT_EQ(t->move_id, 75) << "a step without the flag ignores its input";

    t.place(MOVE_STANCE);
    // Starting move 70 goes through the move start, which puts y back on the ground.
    t->y = 120;
    fighter_tick(t.get());
    EXPECT_EQ(t->move_id, 70);
    EXPECT_EQ(t->step_index, 0);
    EXPECT_EQ(t->ticks_left, 3);
    EXPECT_EQ(t->y, GROUND_Y);

    fighter_tick(t.get());
    EXPECT_EQ(t->move_id, 70);
    EXPECT_EQ(t->ticks_left, 2) << "the current trigger move is not restarted";
}

TEST(Triggers, TickLooksForTriggersOnTheStepCurrentAfterItsCountdown)
{
    // Input 5 starts move 70. The key is held from `input_from` on; the move has to start on the
    // first tick whose current step, after the countdown has moved on, accepts input.
    struct Case {
        const char* name;
        std::vector<StepSpec> steps;  // of move 76, the fighter's move at the start
        int input_from;
        int starts_on;
    };
    // First case: step 0 ends on tick 2 and step 1 accepts, so the move starts on tick 2 though
    // the key was held from tick 1. Second: the lone step ends on tick 2 and falls back to
    // standing, whose step accepts input. Third: the key pressed on tick 3 in an accepting step
    // starts the move that tick.
    const Case cases[] = {
        {"held_through_a_step_without_the_flag_into_one_with_it",
         {{.duration = 2}, {.duration = 5, .flags = ACCEPTS}}, 1, 2},
        {"held_through_a_recovery_that_falls_back_to_standing", {{.duration = 2}}, 1, 2},
        {"pressed_in_the_middle_of_a_long_step_that_accepts_input", {{.duration = 6, .flags = ACCEPTS}}, 3, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Move 70's step accepts input, lasts 3 ticks and starts from stance 0 on input 5.
        TestFighter t({{70, {{.duration = 3, .flags = ACCEPTS}}, -1, 0, 5}, {76, c.steps}});
        t.place(76);
        t->input = 0;
        int started = 0;
        // The loop stops at the first tick showing move 70, so started is that tick, or 0 if it
        // never starts within 8.
        for (int tick = 1; tick <= 8 && started == 0; tick++) {
            if (tick == c.input_from)
                t->input = 5;
            fighter_tick(t.get());
            if (t->move_id == 70)
                started = tick;
        }
        EXPECT_EQ(started, c.starts_on);
    }
}

// One row of the Command table: move and input before fighter_command, then the expected move and
// direction.
struct CommandCase {
    const char* name;
    int32_t move_id;
    uint8_t input;
    int32_t expected_move;
    int32_t expected_direction;
};

TEST(Command, InputValueSelectsTheFixedMove)
{
    // The whole input value decides: 0 or the attack bit alone stands up from walking or crouching
    // and plays other moves backwards (direction -1), as 8 does from a jump; 1 walks, 2 walks
    // back, 4 jumps, 8 crouches; 6 jumps back and 10 rolls back only when standing; 3, 5, 9 and 17
    // start nothing.
    const CommandCase cases[] = {
        {"idle_in_stance_stays", MOVE_STANCE, 0, MOVE_STANCE, 1},
        {"idle_stops_walking_at_once", MOVE_WALK_FORWARD, 0, MOVE_STANCE, 1},
        {"attack_alone_counts_as_idle", MOVE_WALK_BACK, INPUT_ATTACK, MOVE_STANCE, 1},
        {"idle_stands_up_from_crouch", MOVE_CROUCH, 0, MOVE_STANCE, 1},
        {"forward_walks", MOVE_STANCE, 1, MOVE_WALK_FORWARD, 1},
        {"back_walks_back", MOVE_STANCE, 2, MOVE_WALK_BACK, 1},
        {"up_jumps", MOVE_STANCE, 4, MOVE_JUMP, 1},
        {"up_back_jumps_back_standing", MOVE_STANCE, 6, MOVE_JUMP_BACK, 1},
        {"up_back_does_nothing_crouched", MOVE_CROUCH, 6, MOVE_CROUCH, 1},
        {"down_crouches", MOVE_STANCE, 8, MOVE_CROUCH, 1},
        {"down_keeps_crouching", MOVE_CROUCH, 8, MOVE_CROUCH, 1},
        {"down_back_rolls_standing", MOVE_STANCE, 10, MOVE_ROLL_BACK, 1},
        {"down_back_does_nothing_crouched", MOVE_CROUCH, 10, MOVE_CROUCH, 1},
        {"up_forward_starts_nothing", MOVE_STANCE, 5, MOVE_STANCE, 1},
        {"down_forward_starts_nothing", MOVE_STANCE, 9, MOVE_STANCE, 1},
        {"forward_and_back_start_nothing", MOVE_STANCE, 3, MOVE_STANCE, 1},
        {"forward_attack_starts_nothing", MOVE_STANCE, 17, MOVE_STANCE, 1},
        {"idle_plays_other_moves_backwards", MOVE_JUMP, 0, MOVE_JUMP, -1},
        {"attack_alone_plays_other_moves_backwards", MOVE_JUMP, INPUT_ATTACK, MOVE_JUMP, -1},
        {"down_plays_other_moves_backwards", MOVE_JUMP, 8, MOVE_JUMP, -1},
        {"walking_key_held_keeps_walking", MOVE_WALK_FORWARD, 1, MOVE_WALK_FORWARD, 1},
        {"step_without_flag_ignores_input", 76, 1, 76, 1},
    };
    for (const CommandCase& c : cases) {
        // The character adds move 76, whose endless step lacks ACCEPTS; every other move comes
        // from TestFighter's defaults.
        TestFighter t({{76, {{.duration = -1}}}});
        Bystander o;
        t.place(c.move_id);
        t->input = c.input;
        fighter_command(t.get(), o.t.get());
        EXPECT_EQ(t->move_id, c.expected_move) << c.name;
        EXPECT_EQ(t->direction, c.expected_direction) << c.name;
    }
}

TEST(Command, KeyOfTheCurrentMoveKeepsItGoingWhereItIs)
{
    // Both walk steps accept input; the fighter sits on step 1 with 2 ticks left and y off the
    // ground.
    TestFighter t({{MOVE_WALK_FORWARD, {{.duration = 3, .flags = ACCEPTS}, {.duration = 3, .flags = ACCEPTS}}, 0}});
    Bystander o;
    t.place(MOVE_WALK_FORWARD, 1);
    t->ticks_left = 2;
    t->y = 140;
    t->input = INPUT_FORWARD;
    // Forward selects the move already current, so nothing restarts and y is not put back on the
    // ground.
    fighter_command(t.get(), o.t.get());
    EXPECT_EQ(t->step_index, 1);
    EXPECT_EQ(t->ticks_left, 2);
    EXPECT_EQ(t->y, 140);
}

TEST(Guard, NearbyArmedAttackIsGuardedWhenBackIsHeld)
{
    struct Case {
        const char* name;
        int32_t distance;  // opponent x minus fighter x
        uint32_t attack_class;
        uint8_t opponent_armed;
        int32_t move_id;  // the fighter's current move: 0 stands, 11 crouches
        uint8_t input;
        int32_t expected_move;
    };
    // Guarding needs a back bit in the input (2, 6 or 18 here), a standing fighter, an armed
    // opponent with a class and a distance under 60 either side: 59 guards, 60 does not. 0x10
    // guards high, 0x20 and 0x30 middle, 0x40 leaves the move as it is; otherwise the input acts
    // as usual.
    const Case cases[] = {
        {"high_at_59_guards_high", 59, 0x10, 1, MOVE_STANCE, 2, MOVE_GUARD_HIGH},
        {"high_at_60_walks_back", 60, 0x10, 1, MOVE_STANCE, 2, MOVE_WALK_BACK},
        {"opponent_on_the_left", -59, 0x10, 1, MOVE_STANCE, 2, MOVE_GUARD_HIGH},
        {"opponent_on_the_left_at_60", -60, 0x10, 1, MOVE_STANCE, 2, MOVE_WALK_BACK},
        {"middle_guards_middle", 59, 0x20, 1, MOVE_STANCE, 2, MOVE_GUARD_MIDDLE},
        {"class_30_guards_middle", 59, 0x30, 1, MOVE_STANCE, 2, MOVE_GUARD_MIDDLE},
        {"class_40_freezes_the_input", 59, 0x40, 1, MOVE_STANCE, 2, MOVE_STANCE},
        {"class_40_far_away_walks", 60, 0x40, 1, MOVE_STANCE, 2, MOVE_WALK_BACK},
        {"unarmed_opponent_is_not_guarded", 59, 0x10, 0, MOVE_STANCE, 2, MOVE_WALK_BACK},
        {"no_attack_class_no_guard", 59, 0x00, 1, MOVE_STANCE, 2, MOVE_WALK_BACK},
        {"up_back_guards", 59, 0x10, 1, MOVE_STANCE, 6, MOVE_GUARD_HIGH},
        {"back_attack_guards", 59, 0x20, 1, MOVE_STANCE, 18, MOVE_GUARD_MIDDLE},
        {"without_back_no_guard", 59, 0x10, 1, MOVE_STANCE, 1, MOVE_WALK_FORWARD},
        {"crouched_fighter_does_not_guard", 59, 0x10, 1, MOVE_CROUCH, 2, MOVE_WALK_BACK},
    };
    for (const Case& c : cases) {
        TestFighter t;
        // The opponent's only step is endless and carries the attack class in its flags.
        TestFighter o({{80, {{.duration = -1, .flags = c.attack_class}}}});
        t.place(c.move_id);
        t->input = c.input;
        o.place(80);
        o->armed = c.opponent_armed;
        // Negative distances put the opponent on the left.
        o->x = t->x + c.distance;
        fighter_command(t.get(), o.get());
        EXPECT_EQ(t->move_id, c.expected_move) << c.name;
    }
}

TEST(Turning, IdleInputInAWalkMoveTurnsAPendingTurn)
{
    struct Case {
        const char* name;
        int32_t move_id;
        uint8_t input;
        uint8_t expected_facing;
        uint8_t expected_pending;
        int32_t expected_move;
    };
    // Idle input (0 or the attack bit alone) on stance, walk or crouch flips facing, clears the
    // pending turn and ends on MOVE_STANCE; in a jump, or with a key held, the turn stays pending.
    const Case cases[] = {
        {"stance_turns_without_restarting", MOVE_STANCE, 0, 1, 0, MOVE_STANCE},
        {"walk_turns_and_stands", MOVE_WALK_FORWARD, INPUT_ATTACK, 1, 0, MOVE_STANCE},
        {"crouch_turns_and_stands", MOVE_CROUCH, 0, 1, 0, MOVE_STANCE},
        {"other_move_waits", MOVE_JUMP, 0, 0, 1, MOVE_JUMP},
        {"held_key_waits", MOVE_STANCE, INPUT_FORWARD, 0, 1, MOVE_WALK_FORWARD},
    };
    for (const Case& c : cases) {
        TestFighter t({{MOVE_STANCE, {{.duration = 3, .flags = ACCEPTS}, {.duration = 3, .flags = ACCEPTS}}, 0}});
        Bystander o;
        // Move 0 has two steps here: the turn must not send it back to its first one.
        int32_t step_before = c.move_id == MOVE_STANCE ? 1 : 0;
        t.place(c.move_id, step_before);
        t->turn_pending = 1;
        t->input = c.input;
        fighter_command(t.get(), o.t.get());
        EXPECT_EQ(t->facing, c.expected_facing) << c.name;
        EXPECT_EQ(t->turn_pending, c.expected_pending) << c.name;
        EXPECT_EQ(t->move_id, c.expected_move) << c.name;
        // The step is compared only when the move did not change.
        if (c.expected_move == c.move_id) {
            EXPECT_EQ(t->step_index, step_before) << c.name;
        }
    }
}

TEST(Turning, FacingLeftTurnsBackToRight)
{
    TestFighter t;
    Bystander o;
    t->facing = 1;
    t->turn_pending = 1;
    t->input = 0;
    // Facing is flipped, not set, so a fighter facing left turns to 0.
    fighter_command(t.get(), o.t.get());
    EXPECT_EQ(t->facing, 0);
}

TEST(SetMove, CurrentIdChangesNothing)
{
    TestFighter t({{50, {{.duration = 3}, {.duration = 3}}}});
    fighter_set_move(t.get(), 50);
    fighter_tick(t.get());
    fighter_tick(t.get());
    fighter_tick(t.get());
    // After three ticks the fighter is on step 1 with its full 3 ticks; these changed fields then
    // show that fighter_set_move with the current id leaves them all alone.
    t->y = 130;
    t->direction = -1;
    t->armed = 0;
    fighter_set_move(t.get(), 50);
    EXPECT_EQ(t->step_index, 1);
    EXPECT_EQ(t->ticks_left, 3);
    EXPECT_EQ(t->y, 130);
    EXPECT_EQ(t->direction, -1);
    EXPECT_EQ(t->armed, 0);
}

TEST(SetMove, OtherIdStartsAtStepZeroOnTheGroundArmedWithoutDisplacementOrSound)
{
    TestFighter t({{50, {{.duration = 4, .dx = 9, .dy = -3, .sound_group = 1, .sound_index = 1}}}});
    t->y = 130;
    t->direction = -1;
    t->armed = 0;
    fsound_debug_reset();
    fighter_set_move(t.get(), 50);
    EXPECT_EQ(t->move_id, 50);
    EXPECT_EQ(t->step_index, 0);
    EXPECT_EQ(t->ticks_left, 4);
    EXPECT_EQ(t->y, GROUND_Y);
    // Step 0's dx 9 and dy -3 are not applied on start: x stays 100 and y goes to GROUND_Y, unlike
    // the crouch fallback above, which adds its first step's displacement.
    EXPECT_EQ(t->x, 100);
    EXPECT_EQ(t->direction, 1);
    EXPECT_EQ(t->armed, 1);
    // The step pointer and the frame's group and index come from step 0 of the new move.
    EXPECT_EQ(t->step, t.step_of(50, 0));
    EXPECT_EQ(t->frame->group, t->step->frame_group);
    EXPECT_EQ(t->frame->index, t->step->frame_index);
    EXPECT_EQ(fsound_debug_last_request(1), nullptr);
}

TEST(Reset, RestartsMove3AtTheStartPositionOfThePlayer)
{
    struct Case {
        int32_t player;
        int32_t expected_x;
        uint8_t expected_facing;
    };
    // Player 1 starts at x 80 facing right; player 2, and player 0 too, start at 180 facing left.
    for (Case c : {Case{1, 80, 0}, Case{2, 180, 1}, Case{0, 180, 1}}) {
        TestFighter t({{MOVE_START, {{.duration = 4}, {.duration = 6}}}});
        // The fighter is already on MOVE_START, yet reset still goes back to step 0 with its 4
        // ticks, unlike fighter_set_move with the current id.
        t.place(MOVE_START, 1);
        t->ticks_left = 2;
        t->x = 50;
        t->y = 120;
        // Facing starts opposite the expected value so a missing update shows.
        t->facing = c.expected_facing ^ 1;
        t->direction = -1;
        t->armed = 0;
        t->turn_pending = 1;
        t->input = 5;
        fighter_reset(t.get(), c.player);
        EXPECT_EQ(t->move_id, MOVE_START);
        EXPECT_EQ(t->step_index, 0);
        EXPECT_EQ(t->ticks_left, 4);
        EXPECT_EQ(t->x, c.expected_x);
        EXPECT_EQ(t->y, GROUND_Y);
        EXPECT_EQ(t->facing, c.expected_facing);
        EXPECT_EQ(t->direction, 1);
        EXPECT_EQ(t->armed, 1);
        EXPECT_EQ(t->turn_pending, 1) << "reset leaves a pending turn";
        EXPECT_EQ(t->input, 5);
    }
}

}  // namespace
