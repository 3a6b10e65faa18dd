// hits.cpp -- hit detection between attack and body boxes, scoring, hit sounds and reactions.
//
// Box edges are 16-bit offsets from an anchor that is a plain int, and a score grows with every
// hit of a match, so the sums here are done in 64 bits and the score stops at the int limits
// instead of overflowing.
#include <cstdlib>

#include "fighter/fighter.h"
#include "sound/sound.h"

namespace {

constexpr int64_t FULL_HIT_TOLERANCE = 4;  // pixels off the ideal distance that still count in full

// Reaction moves by attack class; classes not listed start none.
struct Reaction {
    uint32_t attack_class;
    int32_t facing;       // the defender faces the attacker
    int32_t from_behind;  // the defender has its back to the attacker
};
// Class 0x30 reacts like a high attack, though the guard treats it like 0x20.
constexpr Reaction REACTIONS[] = {
    {0x10, MOVE_HIT_FACE, MOVE_HIT_BEHIND},
    {0x20, MOVE_HIT_BODY, MOVE_HIT_BEHIND},
    {0x30, MOVE_HIT_FACE, MOVE_HIT_BEHIND},
    {0x40, MOVE_HIT_SWEPT, MOVE_HIT_BEHIND},
};

struct Span {
    int64_t left, top, right, bottom;  // play-area coordinates, inclusive
};

// A fighter facing left is the mirror image of one facing right about its anchor.
Span box_on_screen(const Fighter* fighter, const HitBox* box)
{
    int64_t left = fighter->facing ? -static_cast<int64_t>(box->x2) : box->x1;
    int64_t right = fighter->facing ? -static_cast<int64_t>(box->x1) : box->x2;
    return {fighter->x + left, fighter->y + static_cast<int64_t>(box->y1), fighter->x + right,
            fighter->y + static_cast<int64_t>(box->y2)};
}

int32_t add_clamped(int32_t value, int64_t delta)
{
    int64_t sum = value + delta;
    if (sum > INT32_MAX)
        return INT32_MAX;
    if (sum < INT32_MIN)
        return INT32_MIN;
    return static_cast<int32_t>(sum);
}

// Scores one landed attack and takes the defender's points; returns the defender's reaction move.
int32_t score_hit(Fighter* attacker, Fighter* defender, int64_t distance)
{
    const MoveStep* step = attacker->step;
    int64_t off = std::llabs(distance - step->ideal_distance);
    int64_t points = defender->points;
    if (off > FULL_HIT_TOLERANCE) {
        attacker->score = add_clamped(attacker->score, step->score_value / 2);
        points -= 1;
    } else {
        attacker->score = add_clamped(attacker->score, step->score_value);
        points -= 2;
    }
    defender->points = points < 0 ? 0 : static_cast<int32_t>(points);

    int32_t reaction = hit_reaction_move(attacker, defender);
    if (step->hit_sound_group != NO_SOUND_GROUP)
        sound_play(attacker->sounds, attacker->hit_channel, step->hit_sound_group, step->hit_sound_index);
    return reaction;
}

}  // namespace

int32_t fighters_check_hits(Fighter* f1, Fighter* f2)
{
    int64_t distance = std::llabs(static_cast<int64_t>(f1->x) - f2->x);
    // Both attacks are decided before either has an effect, so a trade of blows counts for both.
    bool hit1 = f1->armed && fighter_attack_lands(f1, f2);
    bool hit2 = f2->armed && fighter_attack_lands(f2, f1);

    int32_t reaction1 = -1;
    int32_t reaction2 = -1;
    if (hit1)
        reaction2 = score_hit(f1, f2, distance);
    if (hit2)
        reaction1 = score_hit(f2, f1, distance);

    if (reaction1 != -1)
        fighter_set_move(f1, reaction1);
    if (reaction2 != -1)
        fighter_set_move(f2, reaction2);
    return (hit1 ? 1 : 0) | (hit2 ? 2 : 0);
}

bool fighter_attack_lands(const Fighter* attacker, const Fighter* defender)
{
    const RecordTable* attacks = attacker->step->attack_boxes;
    const RecordTable* bodies = defender->step->body_boxes;
    if (!attacks || !bodies)
        return false;
    for (int32_t a = 0; a < attacks->count; a++) {
        Span attack = box_on_screen(attacker, table_get<HitBox>(attacks, a));
        for (int32_t b = 0; b < bodies->count; b++) {
            Span body = box_on_screen(defender, table_get<HitBox>(bodies, b));
            // Edges that only touch count as a hit.
            if (attack.left <= body.right && attack.top <= body.bottom && attack.right >= body.left &&
                attack.bottom >= body.top)
                return true;
        }
    }
    return false;
}

int32_t hit_reaction_move(const Fighter* attacker, const Fighter* defender)
{
    bool faces_attacker = fighter_faces(defender->x, defender->facing, attacker->x);
    uint32_t attack_class = attacker->step->flags & STEP_ATTACK_CLASS;
    for (const Reaction& reaction : REACTIONS)
        if (reaction.attack_class == attack_class)
            return faces_attacker ? reaction.facing : reaction.from_behind;
    return -1;
}
