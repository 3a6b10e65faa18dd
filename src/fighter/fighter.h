// fighter.h -- the Fighter record, the two program-wide fighters, keyboard input, belts,
// the move state machine and hit detection that drive them.
#pragma once
#include <cstdint>
#include "data/character.h"
#include "data/sprite_pack.h"

// Input bits, after mirroring by facing.
constexpr uint8_t INPUT_FORWARD = 1;
constexpr uint8_t INPUT_BACK = 2;
constexpr uint8_t INPUT_UP = 4;
constexpr uint8_t INPUT_DOWN = 8;
constexpr uint8_t INPUT_ATTACK = 16;

// Step flags.
constexpr uint32_t STEP_ACCEPTS_INPUT = 0x1;
constexpr uint32_t STEP_ATTACK_CLASS = 0x70;
constexpr uint32_t STEP_TURN = 0x10000;
constexpr uint32_t STEP_HOLD = 0x20000;

// Fixed move ids the game logic starts by number.
constexpr int32_t MOVE_STANCE = 0;
constexpr int32_t MOVE_WALK_FORWARD = 1;
constexpr int32_t MOVE_WALK_BACK = 2;
constexpr int32_t MOVE_START = 3;
constexpr int32_t MOVE_POSE_LOSE = 4;
constexpr int32_t MOVE_POSE_WIN = 5;
constexpr int32_t MOVE_CROUCH = 11;
constexpr int32_t MOVE_JUMP = 20;
constexpr int32_t MOVE_JUMP_BACK = 21;
constexpr int32_t MOVE_ROLL_BACK = 22;
constexpr int32_t MOVE_GUARD_HIGH = 30;
constexpr int32_t MOVE_GUARD_MIDDLE = 31;
constexpr int32_t MOVE_HIT_FACE = 100;
constexpr int32_t MOVE_HIT_BODY = 101;
constexpr int32_t MOVE_HIT_SWEPT = 103;
constexpr int32_t MOVE_HIT_BEHIND = 104;
constexpr int32_t FIXED_MOVE_IDS[] = {0, 1, 2, 3, 4, 5, 11, 20, 21, 22, 30, 31, 100, 101, 103, 104};

constexpr int32_t GROUND_Y = 150;
constexpr int32_t FIGHTER_MIN_X = 15;
constexpr int32_t FIGHTER_MAX_X = 241;
constexpr int32_t KEY_SLOTS = 9;
constexpr int32_t KEY_STATE_SIZE = 128;
constexpr int32_t BELT_SLOT = 239;
constexpr int32_t BELT_MAX = 7;

struct Fighter {
    int32_t points;
    uint8_t facing;          // 0 faces right, 1 faces left
    int32_t x;
    int32_t y;
    uint8_t keys[KEY_SLOTS]; // set-1 scancodes of the nine control keys
    uint8_t step_channel;
    uint8_t hit_channel;
    int32_t score;
    uint8_t belt;            // 0..7
    SpritePack pack;
    RecordTable* moves;      // of Move
    RecordTable* sounds;     // of SoundEntry
    uint8_t input;
    uint8_t armed;
    int32_t direction;       // +1 forwards, -1 backwards
    uint8_t turn_pending;
    int32_t move_id;
    int32_t step_index;
    int32_t ticks_left;
    Move* move;
    MoveStep* step;
    SpriteFrame* frame;
};

// The two combatants, alive from program start to exit; keys and channels are fixed from the start,
// assets are filled by start-up, the rest by the match and the round.
extern Fighter fighter1;
extern Fighter fighter2;

struct BeltColour {
    uint8_t red, green, blue;
};
extern const BeltColour belt_colours[8];

// Whether a fighter at x, facing that way, faces someone standing at other_x; someone at its own x
// is in front of a fighter facing right. The hit reactions, the computer and the tools share it.
constexpr bool fighter_faces(int32_t x, uint8_t facing, int32_t other_x)
{
    return other_x < x ? facing != 0 : facing == 0;
}

// Keyboard: the platform reports its own key codes; the bindings are PC set-1 scancodes.
// Returns the set-1 code of a platform scancode, or -1 when it lies outside 0..127.
int32_t key_code_from_platform(uint8_t platform_scancode);
void fighter_read_keys(Fighter* fighter, const uint8_t* key_state);
void fighter_apply_belt_colour(Fighter* fighter, int32_t belt);

// Move state machine.
void fighter_reset(Fighter* fighter, int32_t player);
void fighter_set_move(Fighter* fighter, int32_t id);
void fighter_resolve(Fighter* fighter);
void fighter_tick(Fighter* fighter);
int32_t fighter_find_transition(const Fighter* fighter);
void fighter_command(Fighter* fighter, const Fighter* opponent);
void fighter_draw(Fighter* fighter, void* pixels);

// Hit detection and scoring. Result bit 0: fighter 1 landed a hit; bit 1: fighter 2 did.
int32_t fighters_check_hits(Fighter* f1, Fighter* f2);
bool fighter_attack_lands(const Fighter* attacker, const Fighter* defender);
int32_t hit_reaction_move(const Fighter* attacker, const Fighter* defender);
