// computer.cpp -- the computer-driven karateka. It plays only through its fighter's input
// bits, sees its opponent as a player sees the screen (positions, facing, moves, whether a step strikes)
// a reaction time late, learns its techniques from the character file, and rolls its own dice.
#include "game/computer_opponent.h"

#include "game/match_flow.h"

namespace {

// What a player can see of the opponent in one frame.
struct Sighting {
    int32_t x;
    uint8_t facing;
    int32_t move_id;
    uint32_t attack_class;
    uint8_t armed;
    int32_t still;  // frames the opponent had stood in the same move at the same place
};

// A technique of the character: a trigger move that strikes.
struct Technique {
    uint16_t trigger;
    uint8_t stance;
    int32_t ideal_distance;
    int32_t score_value;
    // Distances at which its boxes meet a standing opponent's body, by the way the opponent stands:
    // [FACES] facing the striker, [TURNED] with its back to it. A body is not the same front and back.
    int32_t reach_min[2], reach_max[2];
    int32_t advance;  // the farthest it carries the fighter forward
    bool holds;  // has a hold step: keeping the keys down keeps the limb out
};

// One stretch of a plan: these input bits for that many frames.
struct PlanStep {
    uint8_t input;
    int32_t frames;
};

// How long a look the computer takes at how fast its opponent moves: two strides of a walk, which
// moves in steps of 3 pixels every 5 frames.
constexpr int32_t PACE_FRAMES = 10;
constexpr int32_t HISTORY = 48;  // longer than the slowest reaction and that look together
constexpr int32_t MAX_TECHNIQUES = 64;
constexpr int32_t MAX_PLAN = 4;
constexpr int32_t FACES = 0;   // the opponent faces the computer's fighter
constexpr int32_t TURNED = 1;  // the opponent has its back to it
constexpr int32_t GUARD_REACH = 60;  // the distance under which holding back guards
constexpr int32_t WALL_MARGIN = 24;
// The closest the computer comes to its opponent by its own steps, so it never passes through;
// only pinned in a corner, with nothing that reaches, does it walk past on purpose.
constexpr int32_t PASSING_GAP = 16;
// A walk moves the fighter a stride of 3 pixels for every 5 frames the key is held; a walk back
// planned in strides covers at most a few before the computer looks again.
constexpr int32_t STRIDE_PIXELS = 3;
constexpr int32_t STRIDE_FRAMES = 5;
constexpr int32_t MAX_STRIDES = 3;
// Pinned in a corner, any technique that reaches is worth trying, however far from its ideal distance.
constexpr int32_t PINNED_SLACK = 1 << 16;
// A player's input has five bits; a trigger beyond them is nothing a keyboard can press.
constexpr uint16_t INPUT_MAX = 31;
// Down and back tapped from the stance: played back out through its turn steps, the roll turns
// the fighter round on the spot.
constexpr uint8_t TURN_INPUT = INPUT_DOWN | INPUT_BACK;
constexpr int32_t TURN_PRESS_FRAMES = 3;
// After a hit the clock stops and both fighters go back to their marks when it runs again; a hit
// landed before then restarts the wait, so the computer lets the pause run out rather than pile on.
constexpr int32_t PAUSE_FRAMES = HIT_PAUSE_FRAMES;

// The computer's whole memory; computer_match_start clears it, computer_control keeps it.
struct ComputerState {
    uint32_t random;
    Sighting seen[HISTORY];
    int32_t seen_count;
    int32_t seen_next;
    const RecordTable* known_moves;  // the move table the techniques were read from
    Technique techniques[MAX_TECHNIQUES];
    int32_t technique_count;
    int32_t reach_near[2], reach_far[2];  // the closest and farthest any technique strikes, by side
    int32_t ideal_near;             // the smallest ideal distance of any technique
    PlanStep plan[MAX_PLAN];
    int32_t plan_length;
    int32_t plan_at;
    bool plan_turns;           // the plan in hand turns the fighter round
    int32_t last_threat_move;  // the opponent's attack already weighed for a guard
    int32_t last_points[2];    // both fighters' points and scores as last seen: a change is a hit
    int32_t last_scores[2];
    int32_t pause_left;        // frames of the pause after a hit, as counted from the hit seen
};

// One memory per fighter, should both ever be computer-driven.
ComputerState computers[2];
ComputerState* active = &computers[1];

const ComputerSkill SKILLS[BELT_MAX + 1] = {
    {34, 5, 24, 12, 24, 70},  {28, 15, 20, 22, 18, 56}, {24, 25, 16, 32, 14, 44}, {20, 38, 12, 42, 10, 34},
    {16, 52, 9, 54, 7, 24},   {13, 65, 7, 64, 5, 16},   {9, 84, 4, 78, 3, 10},    {7, 92, 4, 88, 2, 8},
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

// Widens a technique's reach by the distances at which a strike from this step meets a standing
// opponent, facing the striker or turned away: attacker at 0 facing right, moved on by `ahead` and
// raised by `rise`; the opponent's body mirrored when it faces the striker.
void widen_reach(const MoveStep* step, const RecordTable* body, int32_t ahead, int32_t rise, Technique* t)
{
    for (int32_t a = 0; a < step->attack_boxes->count; a++) {
        const HitBox* strike = table_get<HitBox>(step->attack_boxes, a);
        for (int32_t b = 0; body && b < body->count; b++) {
            const HitBox* target = table_get<HitBox>(body, b);
            if (rise + strike->y1 > target->y2 || rise + strike->y2 < target->y1)
                continue;  // passes over or under it
            const int32_t nearest[2] = {ahead + strike->x1 + target->x1, ahead + strike->x1 - target->x2};
            const int32_t farthest[2] = {ahead + strike->x2 + target->x2, ahead + strike->x2 - target->x1};
            for (int32_t side = FACES; side <= TURNED; side++) {
                if (nearest[side] < t->reach_min[side])
                    t->reach_min[side] = nearest[side];
                if (farthest[side] > t->reach_max[side])
                    t->reach_max[side] = farthest[side];
            }
        }
    }
}

void learn_techniques(const RecordTable* moves)
{
    active->known_moves = moves;
    active->technique_count = 0;
    active->reach_near[FACES] = active->reach_near[TURNED] = 1 << 30;
    active->reach_far[FACES] = active->reach_far[TURNED] = 0;
    active->ideal_near = 1 << 30;
    // The opponent is the same karateka: its stance shows where it can be struck.
    const Move* stance = table_get<Move>(moves, table_find_id(moves, MOVE_STANCE));
    const MoveStep* guard_step = stance ? table_get<MoveStep>(stance->steps, 0) : nullptr;
    const RecordTable* body = guard_step ? guard_step->body_boxes : nullptr;
    for (int32_t m = 0; m < moves->count && active->technique_count < MAX_TECHNIQUES; m++) {
        const Move* move = table_get<Move>(moves, m);
        if (move->trigger == 0 || move->trigger > INPUT_MAX || !move->steps)
            continue;
        Technique t{move->trigger, move->stance, -1, 0, {1 << 30, 1 << 30}, {-(1 << 30), -(1 << 30)}, 0, false};
        int32_t ahead = 0, rise = 0;
        for (int32_t s = 0; s < move->steps->count; s++) {
            const MoveStep* step = table_get<MoveStep>(move->steps, s);
            if (s > 0) {  // a move started by its trigger does not take its first step's displacement
                ahead += step->dx;
                rise += step->dy;
            }
            if (ahead > t.advance)
                t.advance = ahead;
            if (step->flags & STEP_HOLD)
                t.holds = true;
            if (!step->attack_boxes || step->attack_boxes->count == 0)
                continue;
            if (t.ideal_distance < 0) {
                t.ideal_distance = step->ideal_distance;
                t.score_value = step->score_value > 0 ? step->score_value : 1;
            }
            widen_reach(step, body, ahead, rise, &t);
        }
        // One that never strikes a standing opponent in front (a kick behind the fighter) is not a
        // technique for facing someone.
        if (t.ideal_distance < 0 || t.reach_max[FACES] < t.reach_min[FACES] || t.reach_max[FACES] < 0)
            continue;
        active->techniques[active->technique_count++] = t;
        for (int32_t side = FACES; side <= TURNED; side++) {
            if (t.reach_min[side] < active->reach_near[side])
                active->reach_near[side] = t.reach_min[side];
            if (t.reach_max[side] > active->reach_far[side])
                active->reach_far[side] = t.reach_max[side];
        }
        if (t.ideal_distance < active->ideal_near)
            active->ideal_near = t.ideal_distance;
    }
    if (active->technique_count == 0) {
        for (int32_t side = FACES; side <= TURNED; side++)
            active->reach_near[side] = active->reach_far[side] = 40;
        active->ideal_near = 40;
    }
}

void look_at(const Fighter* opponent)
{
    const Sighting& before = active->seen[(active->seen_next + HISTORY - 1) % HISTORY];
    const bool unmoved = active->seen_count > 0 && before.x == opponent->x && before.move_id == opponent->move_id;
    const MoveStep* step = opponent->step;
    Sighting s{opponent->x, opponent->facing, opponent->move_id, step ? (step->flags & STEP_ATTACK_CLASS) : 0u,
               opponent->armed, unmoved ? before.still + 1 : 0};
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

bool walking(int32_t move_id)
{
    return move_id == MOVE_WALK_FORWARD || move_id == MOVE_WALK_BACK;
}

// Where the opponent is now, as a player judges it: where it was seen a reaction time ago, carried
// on at the pace it was walking then. Without it, a fighter backing away from an opponent it still
// sees in front would back into one who has already walked past it. Only a walk goes on at its pace:
// a lunge, a flying kick or a roll ends where its move ends, and carried on it would put an opponent
// who kicks from in front behind the fighter.
int32_t judged_x(int32_t reaction_frames)
{
    const Sighting& now = remembered(reaction_frames);
    const int32_t seen = now.x;
    if (!walking(now.move_id))
        return seen;
    const int32_t before = remembered(reaction_frames + PACE_FRAMES).x;
    int32_t x = seen + (seen - before) * reaction_frames / PACE_FRAMES;
    if (x < FIGHTER_MIN_X)
        x = FIGHTER_MIN_X;
    if (x > FIGHTER_MAX_X)
        x = FIGHTER_MAX_X;
    return x;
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
    active->plan_turns = false;
}

// How the opponent seen stands toward the fighter: which of a technique's reaches applies.
int32_t side_of(const Fighter* fighter, const Sighting& seen)
{
    return fighter_faces(seen.x, seen.facing, fighter->x) ? FACES : TURNED;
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

// Whether the fighter has its back to someone standing at x, by the rule the hit reactions use.
bool facing_away(const Fighter* fighter, int32_t x)
{
    return !fighter_faces(fighter->x, fighter->facing, x);
}

bool cornered(const Fighter* fighter, int32_t opponent_x)
{
    return opponent_x >= fighter->x ? fighter->x - FIGHTER_MIN_X < WALL_MARGIN
                                    : FIGHTER_MAX_X - fighter->x < WALL_MARGIN;
}

// Whether the technique can be started from this stance and is worth trying at this distance against
// an opponent standing that way (side); `misjudged` stretches the reach the fighter believes it has.
// `slack`: how far from its ideal distance a technique is still worth it.
bool technique_fits(const Technique& t, int32_t distance, int32_t side, int32_t slack, uint8_t stance,
                    int32_t misjudged)
{
    const bool startable = t.stance == stance || (t.stance == 1 && stance == 0);
    const bool in_reach = distance >= t.reach_min[side] && distance <= t.reach_max[side] + misjudged;
    // A technique that would carry the fighter through its opponent is no technique here; one that
    // strikes where it stands carries it nowhere.
    const bool stops_short = t.advance <= 0 || distance - t.advance >= PASSING_GAP;
    const bool near_ideal = distance_between(distance, t.ideal_distance) <= slack;
    return startable && in_reach && stops_short && near_ideal;
}

bool any_technique_fits(int32_t distance, int32_t side, const ComputerSkill& skill, uint8_t stance)
{
    for (int32_t i = 0; i < active->technique_count; i++)
        if (technique_fits(active->techniques[i], distance, side, skill.distance_slack, stance, 0))
            return true;
    return false;
}

// How many strides backwards bring the fighter to a distance where a technique fits, up to a few;
// 0 when none within them does.
int32_t strides_back_to_fit(int32_t distance, int32_t side, const ComputerSkill& skill, uint8_t stance)
{
    for (int32_t strides = 1; strides <= MAX_STRIDES; strides++)
        if (any_technique_fits(distance + STRIDE_PIXELS * strides, side, skill, stance))
            return strides;
    return 0;
}

// Picks a technique that fits the distance, the better ones more often; -1 when none fits. `slack`
// is the skill's own, or wider when anything that lands will do.
int32_t choose_technique(int32_t distance, int32_t side, const ComputerSkill& skill, int32_t slack, uint8_t stance)
{
    int32_t weights[MAX_TECHNIQUES];
    int32_t total = 0;
    // A lower belt misjudges its reach now and then and strikes at air.
    const int32_t misjudged = roll_between(0, skill.distance_slack / 3);
    for (int32_t i = 0; i < active->technique_count; i++) {
        const Technique& t = active->techniques[i];
        int32_t off = distance_between(distance, t.ideal_distance);
        weights[i] = 0;
        if (technique_fits(t, distance, side, slack, stance, misjudged)) {
            // Closer to the ideal distance and a higher score weigh more; a grey belt barely cares.
            int32_t fit = slack + 1 - off;
            int32_t care = skill.distance_slack < 14 ? 8 - skill.distance_slack / 2 : 1;
            weights[i] = 1 + (t.score_value / 50 + 1) * fit * care;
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

// Points taken or score won, by either fighter, is a hit, seen on the HUD as a player sees it;
// points coming back at a round's start are not.
void notice_hits(const Fighter* fighter, const Fighter* opponent)
{
    const int32_t points[2] = {fighter->points, opponent->points};
    const int32_t scores[2] = {fighter->score, opponent->score};
    for (int i = 0; i < 2; i++) {
        if (points[i] < active->last_points[i] || scores[i] > active->last_scores[i])
            active->pause_left = PAUSE_FRAMES;
        active->last_points[i] = points[i];
        active->last_scores[i] = scores[i];
    }
    if (active->pause_left > 0)
        active->pause_left--;
}

// Turning round is for an opponent seen behind, and still judged to be there: a guess alone about
// where a moving opponent has got to would turn the fighter back and forth as the two pass.
bool opponent_behind(const Fighter* fighter, int32_t reaction_frames)
{
    return facing_away(fighter, remembered(reaction_frames).x) && facing_away(fighter, judged_x(reaction_frames));
}

// Opponent behind: turn round, as a player would with a tap of down and back. That needs a step
// that takes input, and the stance; until then the fighter lets go of its keys and waits. Once the
// key is up, computer_control waits for the turn to come round.
void plan_turn(const Fighter* fighter)
{
    active->plan_turns = true;
    const MoveStep* step = fighter->step;
    if (!step || !(step->flags & STEP_ACCEPTS_INPUT) || step->stance != 0) {
        plan_add(0, 1);
        return;
    }
    plan_add(TURN_INPUT, TURN_PRESS_FRAMES);
    plan_add(0, 1);
}

// A tapped turn comes round only while the keys stay up: from letting go until the fighter flips.
bool turning(const Fighter* fighter)
{
    return fighter->turn_pending || (fighter->move_id == MOVE_ROLL_BACK && fighter->direction < 0);
}

void decide(Fighter* fighter, const ComputerSkill& skill)
{
    const Sighting& seen = remembered(skill.reaction_frames);
    const int32_t opponent_x = judged_x(skill.reaction_frames);
    int32_t distance = distance_between(fighter->x, opponent_x);
    uint8_t stance = fighter->step ? fighter->step->stance : 0;
    // Its facing shows on the screen, and a body is not struck at the same distances front and back.
    const int32_t side = side_of(fighter, seen);

    if (opponent_behind(fighter, skill.reaction_frames)) {
        plan_turn(fighter);
        return;
    }
    if (facing_away(fighter, opponent_x)) {
        // Judged to be passing, not yet seen past: nothing to strike or walk to in front, so wait.
        plan_add(0, 1);
        return;
    }

    bool threat = seen.armed && seen.attack_class != 0 && distance < GUARD_REACH;
    if (threat && seen.move_id != active->last_threat_move) {
        active->last_threat_move = seen.move_id;
        if (roll_percent(skill.guard_percent)) {
            // Guarding needs the standing stance: from a crouch, holding back first stands up.
            plan_add(away(fighter, opponent_x), roll_between(10, 18));
            return;
        }
    }
    if (!threat)
        active->last_threat_move = -1;

    if (active->pause_left > 0) {
        // Between a hit and the restart: keep out of reach, attack nothing.
        if (distance < active->reach_far[side] + 8)
            plan_add(away(fighter, opponent_x), 6);
        else
            plan_add(0, 6);
        return;
    }

    // An opponent who has stood still for a while is an open invitation, even to a beginner.
    const int32_t eagerness = skill.attack_percent + (seen.still > 90 ? 40 : 0);
    if (roll_percent(eagerness)) {
        int32_t pick = choose_technique(distance, side, skill, skill.distance_slack, stance);
        if (pick >= 0) {
            plan_attack(active->techniques[pick], stance, skill);
            return;
        }
    }
    if (distance > active->reach_far[side] - 2 || (distance > active->reach_near[side] + 10 && roll_percent(50))) {
        // The walk stops short of the opponent.
        const int32_t frames = (distance - PASSING_GAP) * STRIDE_FRAMES / STRIDE_PIXELS;
        if (frames >= 4) {
            plan_add(toward(fighter, opponent_x), roll_between(4, frames < 12 ? frames : 12));
            return;
        }
    }
    // Too close for anything it knows: make room.
    const bool nothing_fits = !any_technique_fits(distance, side, skill, stance);
    if (distance < active->reach_near[side] || (distance < active->ideal_near && nothing_fits)) {
        if (cornered(fighter, opponent_x)) {
            // Against the edge there is no room to make: anything that lands will do, and with
            // nothing that reaches, the only way out is past the opponent.
            const int32_t pick = choose_technique(distance, side, skill, PINNED_SLACK, stance);
            if (pick >= 0)
                plan_attack(active->techniques[pick], stance, skill);
            else
                plan_add(toward(fighter, opponent_x), (distance + PASSING_GAP) * STRIDE_FRAMES / STRIDE_PIXELS + 1);
        } else if (roll_percent(25)) {
            plan_add(static_cast<uint8_t>(INPUT_UP | away(fighter, opponent_x)), 4);
        } else {
            // Only as far as a technique fits: stepping back further than that, it would only
            // walk in again past the distance it wanted.
            const int32_t strides = strides_back_to_fit(distance, side, skill, stance);
            plan_add(away(fighter, opponent_x), strides > 0 ? strides * STRIDE_FRAMES : roll_between(6, 14));
        }
        return;
    }
    // In range but not attacking: wait, sometimes low, to break the rhythm.
    // One roll a statement: a call's arguments come in whatever order the compiler likes, and the
    // same dice must play the same fight on every platform.
    const int32_t frames = roll_between(skill.idle_min, skill.idle_max);
    plan_add(roll_percent(20) ? INPUT_DOWN : 0, frames);
}

}  // namespace

bool computer_idle;
int32_t computer_belt_override[2] = {-1, -1};
uint32_t computer_dice_mix[2];
int64_t computer_seed_override = -1;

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
    if (computer_seed_override >= 0)
        seed = static_cast<uint32_t>(computer_seed_override);
    for (int32_t i = 0; i < 2; i++) {
        ComputerState& c = computers[i];
        c = {};
        c.random = seed ^ computer_dice_mix[i];
        if (c.random == 0)
            c.random = 0x9E3779B9u;  // xorshift must not start at zero
        c.last_threat_move = -1;
        seed = seed * 2654435761u + 1;
    }
}

void computer_control(Fighter* fighter, const Fighter* opponent)
{
    if (computer_idle || !fighter->moves)
        return;
    const int32_t which = fighter == &fighter1 ? 0 : 1;
    active = &computers[which];
    if (fighter->moves != active->known_moves)
        learn_techniques(fighter->moves);
    look_at(opponent);
    notice_hits(fighter, opponent);
    const int32_t override = computer_belt_override[which];
    ComputerSkill skill = computer_skill(override >= 0 ? override : fighter->belt);

    // A tap of the turn is let go: keep the keys up until it has come round, whatever was planned.
    if (turning(fighter)) {
        plan_clear();
        fighter->input = 0;
        return;
    }

    // An opponent seen getting behind ends whatever was planned: the fighter turns round first.
    const bool behind = opponent_behind(fighter, skill.reaction_frames);
    if (active->plan_at >= active->plan_length || (behind && !active->plan_turns)) {
        plan_clear();
        decide(fighter, skill);
    }
    PlanStep& now = active->plan[active->plan_at];
    fighter->input = now.input;
    if (--now.frames <= 0)
        active->plan_at++;
}
