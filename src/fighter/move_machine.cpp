// move_machine.cpp -- the move state machine: steps, loops, fallbacks, triggers, guards, drawing.
//
// A move is a table of steps and this file is the small interpreter that plays them. It branches on
// move ids only where the game names them (idle, walking, crouching, jumps, guards, the start pose).
// The character is checked at load for everything the look-ups below rely on (every fixed move id,
// a step in every move, every loop step in range, every step's frame in the pack), so the look-ups
// are not tested again here.
#include <cstdlib>

#include "fighter/fighter.h"
#include "render/draw.h"
#include "sound/sound.h"

namespace {

constexpr int32_t GUARD_DISTANCE = 60;  // the opponent must be nearer than this for a guard

// Positions are plain ints, but a step's displacement is applied every time the step is entered and
// y is never clamped, so a looping move whose steps do not add up to zero drifts. Wrap instead of
// overflowing.
int32_t add_wrapping(int32_t value, int32_t delta)
{
    return static_cast<int32_t>(static_cast<uint32_t>(value) + static_cast<uint32_t>(delta));
}

// A move start without the "already current" test: fighter_set_move uses it, and so does the
// fallback of a move that runs out while its fallback move is itself.
void start_move(Fighter* fighter, int32_t id)
{
    fighter->y = GROUND_Y;
    fighter->direction = 1;
    fighter->move_id = id;
    fighter->step_index = 0;
    fighter->armed = 1;
    fighter_resolve(fighter);
}

bool in_walk_moves(int32_t move_id)
{
    return move_id == MOVE_STANCE || move_id == MOVE_WALK_FORWARD || move_id == MOVE_WALK_BACK ||
           move_id == MOVE_CROUCH;
}

// Steps to the next step in the current direction; past either end the move loops (forwards only)
// or gives way to the idle move of the stance it ended in.
void advance_step(Fighter* fighter, const MoveStep* ending)
{
    fighter->step_index += fighter->direction;
    int32_t count = fighter->move->steps->count;
    bool ran_out = fighter->direction > 0 ? fighter->step_index >= count : fighter->step_index < 0;
    if (ran_out && !(fighter->direction > 0 && fighter->move->loop_step != -1)) {
        // Stance 1 ends crouched; any other stance ends standing, so a stray stance value still
        // leaves the fighter on a real step.
        int32_t fallback = ending->stance == 1 ? MOVE_CROUCH : MOVE_STANCE;
        // A move that would fall back into itself has nowhere else to go: it starts over rather
        // than stay on a step index past its end.
        start_move(fighter, fallback);
    } else {
        if (ran_out)
            fighter->step_index = fighter->move->loop_step;
        fighter_resolve(fighter);
    }

    const MoveStep* entered = fighter->step;
    fighter->x = add_wrapping(fighter->x, fighter->facing == 0 ? entered->dx : -entered->dx);
    fighter->y = add_wrapping(fighter->y, entered->dy);
    if (entered->sound_group != NO_SOUND_GROUP)
        sound_play(fighter->sounds, fighter->step_channel, entered->sound_group, entered->sound_index);
}

}  // namespace

void fighter_reset(Fighter* fighter, int32_t player)
{
    if (player == 1) {
        fighter->x = 80;
        fighter->facing = 0;
    } else {
        fighter->x = 180;
        fighter->facing = 1;
    }
    // Unlike fighter_set_move, move 3 starts again even when it is current.
    start_move(fighter, MOVE_START);
}

void fighter_set_move(Fighter* fighter, int32_t id)
{
    if (id == fighter->move_id)
        return;
    start_move(fighter, id);
}

void fighter_resolve(Fighter* fighter)
{
    fighter->move = table_get<Move>(fighter->moves, table_find_id(fighter->moves, fighter->move_id));
    fighter->step = table_get<MoveStep>(fighter->move->steps, fighter->step_index);
    fighter->frame = pack_frame(&fighter->pack, fighter->step->frame_group, fighter->step->frame_index);
    fighter->ticks_left = fighter->step->duration;
}

void fighter_tick(Fighter* fighter)
{
    const MoveStep* current = fighter->step;
    if (current->duration != -1) {
        // A held step keeps counting below zero; stop at the bottom rather than wrap to a full count.
        if (fighter->ticks_left > INT32_MIN)
            fighter->ticks_left--;
        if (fighter->ticks_left <= 0) {
            if ((current->flags & STEP_HOLD) && fighter->input == fighter->move->trigger)
                fighter->armed = 0;
            else
                advance_step(fighter, current);
        }
    }

    if (fighter->step->flags & STEP_ACCEPTS_INPUT) {
        int32_t id = fighter_find_transition(fighter);
        if (id != -1)
            fighter_set_move(fighter, id);
    }

    if (fighter->x < FIGHTER_MIN_X)
        fighter->x = FIGHTER_MIN_X;
    if (fighter->x > FIGHTER_MAX_X)
        fighter->x = FIGHTER_MAX_X;
}

int32_t fighter_find_transition(const Fighter* fighter)
{
    if (fighter->input == 0)
        return -1;
    for (int32_t i = 0; i < fighter->moves->count; i++) {
        const Move* move = table_get<Move>(fighter->moves, i);
        if (move->trigger != 0 && move->trigger == fighter->input && move->stance == fighter->step->stance)
            return move->id;
    }
    return -1;
}

void fighter_command(Fighter* fighter, const Fighter* opponent)
{
    const MoveStep* step = fighter->step;
    if (!(step->flags & STEP_ACCEPTS_INPUT))
        return;

    uint32_t attack_class = opponent->step->flags & STEP_ATTACK_CLASS;
    int64_t distance = std::llabs(static_cast<int64_t>(fighter->x) - opponent->x);
    if (opponent->armed && step->stance == 0 && (fighter->input & INPUT_BACK) && attack_class != 0 &&
        distance < GUARD_DISTANCE) {
        if (attack_class == 0x10)
            fighter_set_move(fighter, MOVE_GUARD_HIGH);
        else if (attack_class == 0x20 || attack_class == 0x30)
            fighter_set_move(fighter, MOVE_GUARD_MIDDLE);
        // Any other class has no guard, and the input still goes unanswered this frame.
        return;
    }

    switch (fighter->input) {
    case 0:
    case INPUT_ATTACK:
        if (in_walk_moves(fighter->move_id)) {
            if (fighter->turn_pending) {
                fighter->turn_pending = 0;
                fighter->facing = fighter->facing == 0 ? 1 : 0;
            }
            fighter_set_move(fighter, MOVE_STANCE);
        } else {
            fighter->direction = -1;
        }
        break;
    case INPUT_FORWARD:
        fighter_set_move(fighter, MOVE_WALK_FORWARD);
        break;
    case INPUT_BACK:
        fighter_set_move(fighter, MOVE_WALK_BACK);
        break;
    case INPUT_UP:
        fighter_set_move(fighter, MOVE_JUMP);
        break;
    case INPUT_UP | INPUT_BACK:
        if (step->stance == 0)
            fighter_set_move(fighter, MOVE_JUMP_BACK);
        break;
    case INPUT_DOWN:
        if (in_walk_moves(fighter->move_id))
            fighter_set_move(fighter, MOVE_CROUCH);
        else
            fighter->direction = -1;
        break;
    case INPUT_DOWN | INPUT_BACK:
        if (step->stance == 0)
            fighter_set_move(fighter, MOVE_ROLL_BACK);
        break;
    default:
        break;
    }
}

void fighter_draw(Fighter* fighter, void* pixels)
{
    if ((fighter->step->flags & STEP_TURN) && fighter->direction == -1)
        fighter->turn_pending = 1;
    int32_t flags = static_cast<int32_t>((fighter->facing ^ (fighter->step->draw_flags & 0xFFFF)) | DRAW_TRANSPARENT);
    draw_sprite(fighter->x, fighter->y, fighter->frame, fighter->frame->colour_map, pixels, flags);
}
