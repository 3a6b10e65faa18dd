// test_character.h -- small characters built in memory for the fighter tests: a few moves of a few
// steps, each step with a 1x1 frame of its own, and a sound bank of fake sample handles.
#pragma once
#include <cstdint>
#include <vector>

#include "fighter/fighter.h"

struct StepSpec {
    int16_t duration = 1;
    uint8_t stance = 0;
    uint32_t flags = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    uint16_t sound_group = NO_SOUND_GROUP;
    uint16_t sound_index = 0;
    uint32_t draw_flags = 0;
    std::vector<HitBox> attack_boxes = {};  // empty: no table
    std::vector<HitBox> body_boxes = {};    // empty: no table
    int16_t ideal_distance = 0;
    int16_t score_value = 0;
    uint16_t hit_sound_group = NO_SOUND_GROUP;
    uint16_t hit_sound_index = 0;
};

struct MoveSpec {
    uint16_t id;
    std::vector<StepSpec> steps;
    int16_t loop_step = -1;
    uint8_t stance = 0;
    uint16_t trigger = 0;
};

// Sound bank of every test character: groups 1..3, indexes 0..1, each with its own fake handle.
// The sound library is never started in the tests, so it only records which handle was asked for.
FSOUND_SAMPLE* test_sample(uint16_t group, uint16_t index);

// A fighter owning its tables. Every fixed move id that the list leaves out is added after it as a
// one-step looping move that accepts input (stance 1 for move 11, 0 for the others), so the machine
// always has somewhere to fall back to. Channels are those of fighter 1; the fighter starts in
// move 0 at (100, GROUND_Y) facing right, armed, with 4 points and score 0.
struct TestFighter {
    Fighter f{};
    std::vector<void*> blocks;

    explicit TestFighter(const std::vector<MoveSpec>& moves = {});
    ~TestFighter();
    TestFighter(const TestFighter&) = delete;
    TestFighter& operator=(const TestFighter&) = delete;

    Fighter* operator->() { return &f; }
    Fighter* get() { return &f; }
    // The step record of a move, to look at or adjust after building.
    MoveStep* step_of(uint16_t move_id, int32_t step_index);
    // Puts the fighter on a step the way the machine would have: move, step, frame and countdown.
    void place(int32_t move_id, int32_t step_index = 0);
};
