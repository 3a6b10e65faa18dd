// computer_opponent.h -- the computer-driven karateka behind computer_control: what it knows of its
// own character, what it has seen of its opponent, and the start of a match.
#pragma once
#include <cstdint>

#include "fighter/fighter.h"

// While set, computer_control does nothing and the fighter keeps its last input: tools and tests
// set it to try the match rules against a fighter that stands still. Off unless a tool sets it.
extern bool computer_idle;

// By fighter (fighter 1 first), 0..7: the computer plays that fighter at that belt whatever its
// belt is (tools measure it so); -1 (from program start): it follows the fighter's belt.
extern int32_t computer_belt_override[2];
// By fighter: mixed into that fighter's dice at every match start, so that a tool can give two
// computers dice of their own; 0 from program start.
extern uint32_t computer_dice_mix[2];

// 0..4294967295: every match seeds the computer's dice with this rather than with the clock, so
// that a tool can play the same one-player match on two platforms; -1 (from program start): the
// match's own seed.
extern int64_t computer_seed_override;

// Forgets what was seen and seeds the opponent's own random generator; the match calls it at its start
// so the same seed plays the same match.
void computer_match_start(uint32_t seed);

// How the computer plays at a belt rank: slower and sloppier at grey, quick and exact at red.
struct ComputerSkill {
    int32_t reaction_frames;  // how old the picture of the opponent is that a decision rests on
    int32_t guard_percent;    // chance to guard an armed attack in range
    int32_t distance_slack;   // how far from a technique's ideal distance it will still try it
    int32_t attack_percent;   // chance to attack when a technique fits
    int32_t idle_min, idle_max;  // frames of standing between decisions
};
ComputerSkill computer_skill(int32_t belt);
