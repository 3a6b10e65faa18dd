// character.h -- a character's moves, their steps and hit boxes, and its sound bank; the loader.
#pragma once
#include <cstdint>
#include "data/load_error.h"
#include "data/record_table.h"
#include "fsound.h"

struct Fighter;

struct HitBox {
    int16_t x1, y1, x2, y2;  // relative to the fighter's anchor when facing right
};

struct MoveStep {
    uint16_t frame_group;
    uint16_t frame_index;
    int16_t dx;               // displacement on entering the step
    int16_t dy;
    int16_t duration;         // -1: lasts until the move is changed from outside
    uint32_t draw_flags;      // mirror bits, XORed with the fighter's facing
    RecordTable* attack_boxes;  // of HitBox, or null
    RecordTable* body_boxes;    // of HitBox, or null
    uint8_t stance;
    uint32_t flags;           // STEP_* bits
    int16_t ideal_distance;
    int16_t score_value;
    uint16_t sound_group;     // 0xFFFF: no sound
    uint16_t sound_index;
    uint16_t hit_sound_group; // 0xFFFF: no sound
    uint16_t hit_sound_index;
};

struct Move {
    uint16_t id;
    int16_t loop_step;        // -1: no loop
    RecordTable* steps;       // of MoveStep
    uint8_t stance;
    uint16_t trigger;         // 0: no trigger
};

struct SoundEntry {
    uint16_t group;
    uint16_t index;
    FSOUND_SAMPLE* sample;    // null when the library refused it
};

constexpr uint16_t NO_SOUND_GROUP = 0xFFFF;

// Fills the fighter's pack, moves and sounds from a .sch file and nothing else of it.
// On a missing or damaged file returns false with the sentence in error.
bool character_load(Fighter* fighter, const char* path, LoadError* error);

// Makes alternate palette n the fighter's pack palette and colour map; nothing when the frame is
// absent or itself uses the pack palette.
void fighter_apply_alt_palette(Fighter* fighter, int32_t n);
// Whether alternate palette n exists and carries colours of its own, so applying it recolours.
bool character_alt_palette_is_own(const Fighter* fighter, int32_t n);

// Whether the fighter logic can play this character: every fixed move id, a step in every move,
// every loop_step in range, every step's frame in the pack, a frame (65000, 1) for the second
// fighter's palette (its own palette or the pack's).
bool character_check_playable(const Fighter* fighter, const char* path, LoadError* error);
