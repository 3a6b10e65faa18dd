// computer.cpp -- the computer-driven karateka. It plays only through its fighter's input
// bits, sees its opponent as a player sees the screen (positions, facing, moves, whether a step strikes)
// a reaction time late, learns its techniques from the character file, and rolls its own dice.
#include "game/computer_opponent.h"

#include "game/match_flow.h"

namespace {

// What a player can see of the opponent in one frame.
struct Sighting {
    int32_t x;
    int32_t move_id;
    uint32_t attack_class;
    uint8_t armed;
};

// A technique of the character: a trigger move that strikes.
struct Technique {
    uint16_t trigger;
    uint8_t stance;
    int32_t ideal_distance;
    int32_t score_value;
    bool holds;  // has a hold step: keeping the keys down keeps the limb out
};

// One stretch of a plan: these input bits for that many frames.
struct PlanStep {
    uint8_t input;
    int32_t frames;
};

constexpr int32_t HISTORY = 32;  // longer than the slowest reaction
constexpr int32_t MAX_TECHNIQUES = 64;
constexpr int32_t MAX_PLAN = 4;
constexpr int32_t GUARD_REACH = 60;  // the distance under which holding back guards
constexpr int32_t WALL_MARGIN = 24;

// The computer's whole memory; computer_match_start clears it, computer_control keeps it.
struct ComputerState {
    uint32_t random;
    Sighting seen[HISTORY];
    int32_t seen_count;
    int32_t seen_next;
    const RecordTable* known_moves;  // the move table the techniques were read from
    Technique techniques[MAX_TECHNIQUES];
    int32_t technique_count;
    int32_t nearest_ideal, farthest_ideal;
    PlanStep plan[MAX_PLAN];
    int32_t plan_length;
    int32_t plan_at;
    int32_t last_threat_move;  // the opponent's attack already weighed for a guard
};

// One memory per fighter, should both ever be computer-driven.
ComputerState computers[2];
ComputerState* active = &computers[1];

const ComputerSkill SKILLS[BELT_MAX + 1] = {
    {26, 15, 16, 30, 12, 45}, {23, 25, 14, 38, 10, 38}, {20, 35, 12, 46, 9, 32}, {17, 45, 10, 54, 7, 26},
    {14, 58, 8, 62, 6, 20},   {12, 68, 6, 70, 4, 16},   {10, 80, 5, 78, 3, 12},  {8, 90, 4, 86, 2, 9},
};

// xorshift32: small, fast, and the same sequence from the same seed on every machine.
uint32_t roll()
{
    uint32_t r = active->random;
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    active->random = r;
    return r;
}

int32_t roll_between(int32_t low, int32_t high)
{
    return high <= low ? low : low + static_cast<int32_t>(roll() % static_cast<uint32_t>(high - low + 1));
}

bool roll_percent(int32_t percent)
{
    return static_cast<int32_t>(roll() % 100) < percent;
}

int32_t distance_between(int32_t a, int32_t b)
{
    return a > b ? a - b : b - a;
}

void learn_techniques(const RecordTable* moves)
{
    active->known_moves = moves;
    active->technique_count = 0;
    active->nearest_ideal = 1 << 30;
    active->farthest_ideal = 0;
    for (int32_t m = 0; m < moves->count && active->technique_count < MAX_TECHNIQUES; m++) {
        const Move* move = table_get<Move>(moves, m);
        if (move->trigger == 0 || !move->steps)
            continue;
        Technique t{move->trigger, move->stance, -1, 0, false};
        for (int32_t s = 0; s < move->steps->count; s++) {
            const MoveStep* step = table_get<MoveStep>(move->steps, s);
            if (step->flags & STEP_HOLD)
                t.holds = true;
            if (t.ideal_distance < 0 && step->attack_boxes && step->attack_boxes->count > 0) {
                t.ideal_distance = step->ideal_distance;
                t.score_value = step->score_value > 0 ? step->score_value : 1;
            }
        }
        if (t.ideal_distance < 0)
            continue;  // a trigger move that never strikes: not a technique
        active->techniques[active->technique_count++] = t;
        if (t.ideal_distance < active->nearest_ideal)
            active->nearest_ideal = t.ideal_distance;
        if (t.ideal_distance > active->farthest_ideal)
            active->farthest_ideal = t.ideal_distance;
    }
    if (active->technique_count == 0)
        active->nearest_ideal = active->farthest_ideal = 40;
}

void look_at(const Fighter* opponent)
{
    const MoveStep* step = opponent->step;
    Sighting s{opponent->x, opponent->move_id, step ? (step->flags & STEP_ATTACK_CLASS) : 0u, opponent->armed};
    active->seen[active->seen_next] = s;
    active->seen_next = (active->seen_next + 1) % HISTORY;
    if (active->seen_count < HISTORY)
        active->seen_count++;
}

// What the opponent looked like `age` frames ago (or as long ago as has been seen).
const Sighting& remembered(int32_t age)
{
    if (age > active->seen_count - 1)
        age = active->seen_count - 1;
    return active->seen[(active->seen_next - 1 - age + 2 * HISTORY) % HISTORY];
}

void plan_add(uint8_t input, int32_t frames)
{
    if (active->plan_length < MAX_PLAN)
        active->plan[active->plan_length++] = {input, frames};
}

void plan_clear()
{
    active->plan_length = 0;
    active->plan_at = 0;
}

// Input bits are relative to the fighter's facing: which bit walks toward x?
uint8_t toward(const Fighter* fighter, int32_t x)
{
    bool target_right = x >= fighter->x;
    return (target_right == (fighter->facing == 0)) ? INPUT_FORWARD : INPUT_BACK;
}

uint8_t away(const Fighter* fighter, int32_t x)
{
    return toward(fighter, x) == INPUT_FORWARD ? INPUT_BACK : INPUT_FORWARD;
}

bool cornered(const Fighter* fighter, int32_t opponent_x)
{
    return opponent_x >= fighter->x ? fighter->x - FIGHTER_MIN_X < WALL_MARGIN
                                    : FIGHTER_MAX_X - fighter->x < WALL_MARGIN;
}

// Picks a technique that fits the distance, the better ones more often; -1 when none fits.
int32_t choose_technique(int32_t distance, const ComputerSkill& skill, uint8_t stance)
{
    int32_t weights[MAX_TECHNIQUES];
    int32_t total = 0;
    for (int32_t i = 0; i < active->technique_count; i++) {
        const Technique& t = active->techniques[i];
        int32_t off = distance_between(distance, t.ideal_distance);
        bool reachable = t.stance == stance || (t.stance == 1 && stance == 0);
        weights[i] = 0;
        if (reachable && off <= skill.distance_slack) {
            // Closer to the ideal distance and a higher score weigh more; a grey belt barely cares.
            int32_t fit = skill.distance_slack + 1 - off;
            weights[i] = 1 + (t.score_value / 50 + 1) * fit * (8 - skill.distance_slack / 2);
        }
        total += weights[i];
    }
    if (total == 0)
        return -1;
    int32_t pick = roll_between(0, total - 1);
    for (int32_t i = 0; i < active->technique_count; i++) {
        if (pick < weights[i])
            return i;
        pick -= weights[i];
    }
    return -1;
}

void plan_attack(const Technique& t, uint8_t stance, const ComputerSkill& skill)
{
    if (t.stance == 1 && stance == 0)
        plan_add(INPUT_DOWN, 3);  // crouch first: crouching techniques start from the crouch
    int32_t press = 5;
    if (t.holds && roll_percent(40))
        press += roll_between(4, 14);
    plan_add(static_cast<uint8_t>(t.trigger), press);
    plan_add(0, roll_between(skill.idle_min / 2, skill.idle_max / 2));
}

void decide(Fighter* fighter, const ComputerSkill& skill)
{
    const Sighting& seen = remembered(skill.reaction_frames);
    int32_t distance = distance_between(fighter->x, seen.x);
    uint8_t stance = fighter->step ? fighter->step->stance : 0;

    bool threat = seen.armed && seen.attack_class != 0 && distance < GUARD_REACH;
    if (threat && seen.move_id != active->last_threat_move) {
        active->last_threat_move = seen.move_id;
        if (roll_percent(skill.guard_percent)) {
            // Guarding needs the standing stance: from a crouch, holding back first stands up.
            plan_add(away(fighter, seen.x), roll_between(10, 18));
            return;
        }
    }
    if (!threat)
        active->last_threat_move = -1;

    if (roll_percent(skill.attack_percent)) {
        int32_t pick = choose_technique(distance, skill, stance);
        if (pick >= 0) {
            plan_attack(active->techniques[pick], stance, skill);
            return;
        }
    }
    if (cornered(fighter, seen.x) && distance < active->nearest_ideal + 10) {
        // Pinned against the edge: get out over the top rather than walk into the wall.
        plan_add(INPUT_UP, 4);
        plan_add(0, 6);
        return;
    }
    if (distance > active->farthest_ideal + 4 || (distance > active->nearest_ideal + 6 && roll_percent(50))) {
        plan_add(toward(fighter, seen.x), roll_between(4, 12));
        return;
    }
    if (distance < active->nearest_ideal - 6) {
        if (roll_percent(25))
            plan_add(static_cast<uint8_t>(INPUT_UP | away(fighter, seen.x)), 4);
        else
            plan_add(away(fighter, seen.x), roll_between(6, 14));
        return;
    }
    // In range but not attacking: wait, sometimes low, to break the rhythm.
    plan_add(roll_percent(20) ? INPUT_DOWN : 0, roll_between(skill.idle_min, skill.idle_max));
}

}  // namespace

bool computer_idle;

ComputerSkill computer_skill(int32_t belt)
{
    if (belt < 0)
        belt = 0;
    if (belt > BELT_MAX)
        belt = BELT_MAX;
    return SKILLS[belt];
}

void computer_match_start(uint32_t seed)
{
    for (ComputerState& c : computers) {
        c = {};
        c.random = seed ? seed : 0x9E3779B9u;  // xorshift must not start at zero
        c.last_threat_move = -1;
        seed = seed * 2654435761u + 1;
    }
}

void computer_control(Fighter* fighter, const Fighter* opponent)
{
    if (computer_idle || !fighter->moves)
        return;
    active = &computers[fighter == &fighter1 ? 0 : 1];
    if (fighter->moves != active->known_moves)
        learn_techniques(fighter->moves);
    look_at(opponent);
    ComputerSkill skill = computer_skill(fighter->belt);

    if (active->plan_at >= active->plan_length) {
        plan_clear();
        decide(fighter, skill);
    }
    PlanStep& now = active->plan[active->plan_at];
    fighter->input = now.input;
    if (--now.frames <= 0)
        active->plan_at++;
}
