// player.cpp -- kuvaro-sim's stand-in players, for measuring the computer opponent and soaking the
// game: they work the title and menu, start one- or two-player matches until enough rounds are
// played, and drive fighter 1 (and in two-player matches fighter 2) with real key events (standing
// still, pressing random keys, walking in to attack, walking through the opponent to stand behind
// it, standing idle at places on a grid, or the computer's own play at another belt). Whatever they
// do, they measure how long the computer leaves an idle player alone and how often it turns.
#include "player.h"

#include <cstdlib>

#include "game/computer_opponent.h"
#include "game/match_flow.h"
#include "sim.h"

PlayerState player_state;

namespace {

// Fighter 1's keys, in the order of its key slots: Q W E A D Z X C and the attack key.
const SDLKey PLAYER_KEYS[KEY_SLOTS] = {SDLK_q, SDLK_w, SDLK_e, SDLK_a, SDLK_d, SDLK_z, SDLK_x, SDLK_c, SDLK_1};
// Fighter 2's, on the numeric keypad, in the same order.
const SDLKey SECOND_KEYS[KEY_SLOTS] = {SDLK_KP7, SDLK_KP8, SDLK_KP9, SDLK_KP4, SDLK_KP6,
                                       SDLK_KP1, SDLK_KP2, SDLK_KP3, SDLK_RSHIFT};
constexpr int SLOT_UP = 1, SLOT_LEFT = 3, SLOT_RIGHT = 4, SLOT_DOWN = 6, SLOT_ATTACK = 8;
// Polls without a round frame before the player takes itself to be at the title or the menu.
constexpr int MENU_PATIENCE = 100;
// How far past the opponent the through player stops.
constexpr int THROUGH_PAST = 24;

uint32_t roll(uint32_t* random)
{
    uint32_t r = *random;
    r ^= r << 13;
    r ^= r >> 17;
    r ^= r << 5;
    *random = r;
    return r;
}

uint32_t player_roll()
{
    return roll(&player_state.random);
}

void press(int slot)
{
    player_state.wanted |= 1u << slot;
}

// Sends the key events that turn the keys held now into the keys wanted.
void send_keys(const SDLKey (&keys)[KEY_SLOTS], uint32_t wanted, uint32_t* held_now)
{
    const uint32_t now = sim_now();
    for (int slot = 0; slot < KEY_SLOTS; slot++) {
        const bool want = wanted & (1u << slot);
        const bool held = *held_now & (1u << slot);
        if (want != held && sim_queue_key(now, want, keys[slot]))
            *held_now ^= 1u << slot;
    }
}

// Up to two keys at a time, held for 4 to 20 frames.
void choose_random(uint32_t* random, uint32_t* wanted, int* hold_frames)
{
    if ((*hold_frames)-- > 0)
        return;
    *wanted = 0;
    const int keys = static_cast<int>(roll(random) % 3);
    for (int k = 0; k < keys; k++)
        *wanted |= 1u << (roll(random) % KEY_SLOTS);
    *hold_frames = 4 + static_cast<int>(roll(random) % 17);
}

void choose_walker()
{
    if (player_state.hold_frames-- > 0)
        return;
    player_state.wanted = 0;
    const int distance = std::abs(fighter1.x - fighter2.x);
    const int toward = fighter2.x >= fighter1.x ? SLOT_RIGHT : SLOT_LEFT;
    if (distance > 62) {
        press(toward);
        player_state.hold_frames = 3;
        return;
    }
    if (player_state.resting) {
        player_state.resting = false;
        player_state.hold_frames = 10 + static_cast<int>(player_roll() % 10);
        return;
    }
    // Close enough: one of a few attacks, then a short rest before the next.
    switch (player_roll() % 3) {
    case 0: break;
    case 1: press(toward); break;
    default: press(SLOT_DOWN); break;
    }
    press(SLOT_ATTACK);
    player_state.resting = true;
    player_state.hold_frames = 4;
}

// Walks forward through the opponent, stops once well past it and stands there with its back to
// it; when the fighters are put back at their marks it does it all again.
void choose_through()
{
    if (fighter1.move_id == MOVE_START)
        player_state.crossed = false;
    player_state.wanted = 0;
    if (player_state.crossed)
        return;
    const int past = fighter1.facing == 0 ? fighter1.x - fighter2.x : fighter2.x - fighter1.x;
    const bool at_wall = fighter1.x == (fighter1.facing == 0 ? FIGHTER_MAX_X : FIGHTER_MIN_X);
    if (past >= THROUGH_PAST || (past > 0 && at_wall)) {
        player_state.crossed = true;
        return;
    }
    press(fighter1.facing == 0 ? SLOT_RIGHT : SLOT_LEFT);
}

// The grid of the spots player: the computer's fighter at either wall or mid-floor, facing either
// way; the player ahead of it by one of these distances (negative: behind it), facing either way.
constexpr int32_t SPOT_COMPUTER_X[] = {FIGHTER_MIN_X, 128, FIGHTER_MAX_X};
// Fine steps where the two bodies meet and pass, coarser where only walking in matters.
constexpr int32_t SPOT_AHEAD[] = {-40, -38, -36, -34, -32, -30, -28, -26, -24, -22, -20, -18, -16, -14, -12, -10,
                                  -8,  -6,  -5,  -4,  -3,  -2,  -1,  0,   1,   2,   3,   4,   5,   6,   8,   10,
                                  12,  14,  16,  18,  20,  22,  24,  26,  28,  30,  32,  34,  36,  38,  40,  42,
                                  44,  46,  48,  50,  52,  54,  56,  58,  60,  70,  80,  100, 130, 160, 200};
constexpr int SPOT_SLOTS = 3 * 2 * static_cast<int>(sizeof SPOT_AHEAD / sizeof SPOT_AHEAD[0]) * 2;

// The grid's slot by number; false when the player would stand off the floor there.
bool spot_in_slot(int slot, Spot* spot)
{
    const int ahead_count = static_cast<int>(sizeof SPOT_AHEAD / sizeof SPOT_AHEAD[0]);
    const int facing1 = slot % 2;
    const int ahead = SPOT_AHEAD[(slot / 2) % ahead_count];
    const int facing2 = (slot / (2 * ahead_count)) % 2;
    const int x2 = SPOT_COMPUTER_X[slot / (4 * ahead_count)];
    const int x1 = facing2 == 0 ? x2 + ahead : x2 - ahead;
    *spot = {x1, facing1, x2, facing2};
    return x1 >= FIGHTER_MIN_X && x1 <= FIGHTER_MAX_X;
}

// Puts both fighters at the next place of the grid (or at the one place given) while they bow, and
// stands there with no key held; once the grid has been gone through, the run ends.
void choose_spots()
{
    player_state.wanted = 0;
    if (fighter1.move_id != MOVE_START) {
        player_state.placed = false;
        return;
    }
    if (player_state.placed)
        return;
    player_state.placed = true;
    if (!player_state.spot_given) {
        if (player_state.spot_next >= spot_count()) {
            player_state.rounds_wanted = round_watch.rounds_ended;
            return;
        }
        player_state.spot = spot_at(player_state.spot_next++);
    }
    const Spot& spot = player_state.spot;
    fighter1.x = spot.x1;
    fighter1.facing = static_cast<uint8_t>(spot.facing1);
    fighter2.x = spot.x2;
    fighter2.facing = static_cast<uint8_t>(spot.facing2);
    player_state.spot_now = spot;
}

// The computer's own play for fighter 1, pressed as keys: forward and back become the screen
// directions the fighter's facing gives them, as a player's hands would.
void choose_cpu()
{
    computer_control(&fighter1, &fighter2);
    const uint8_t input = fighter1.input;
    player_state.wanted = 0;
    if (input & INPUT_UP)
        press(SLOT_UP);
    if (input & INPUT_DOWN)
        press(SLOT_DOWN);
    if (input & INPUT_FORWARD)
        press(fighter1.facing == 0 ? SLOT_RIGHT : SLOT_LEFT);
    if (input & INPUT_BACK)
        press(fighter1.facing == 0 ? SLOT_LEFT : SLOT_RIGHT);
    if (input & INPUT_ATTACK)
        press(SLOT_ATTACK);
}

// Once per round frame, from what the last frame left: how long fighter 1 has stood idle with
// nobody scoring, how long fighter 2 has faced away from it, and how often fighter 2 turns.
void measure()
{
    if (round_watch.mode != WATCH_ROUND)
        return;
    PlayerState& p = player_state;
    p.away_run = fighter_faces(fighter2.x, fighter2.facing, fighter1.x) ? 0 : p.away_run + 1;
    if (p.away_run > p.longest_away)
        p.longest_away = p.away_run;

    // A score won or points taken is a hit; points coming back at a round's start are not.
    const int32_t marks[4] = {fighter1.score, fighter2.score, -fighter1.points, -fighter2.points};
    bool scored = false;
    for (int i = 0; i < 4; i++) {
        scored = scored || marks[i] > p.last_marks[i];
        p.last_marks[i] = marks[i];
    }
    // Play: the clock runs and neither fighter is bowing at its mark.
    const bool in_play = round_watch.pause == 0 && fighter1.move_id != MOVE_START && fighter2.move_id != MOVE_START;
    if (scored || fighter1.input != 0)
        p.idle_run = 0;
    else if (in_play)
        p.idle_run++;
    if (p.idle_run > p.idle_longest) {
        p.idle_longest = p.idle_run;
        p.idle_longest_spot = p.spot_now;
    }

    // Going back to the marks, or being put somewhere, sets a facing in the bow: that is no turn.
    if (p.last_facing2 >= 0 && fighter2.facing != p.last_facing2 && fighter2.move_id != MOVE_START) {
        const int ring = static_cast<int>(sizeof p.turn_frames / sizeof p.turn_frames[0]);
        p.turn_frames[p.turn_count++ % ring] = round_watch.round_frame;
        int32_t in_window = 0;
        for (int i = 0; i < ring && i < p.turn_count; i++)
            if (p.turn_frames[i] > round_watch.round_frame - TURN_WINDOW)
                in_window++;
        if (in_window > p.most_turns)
            p.most_turns = in_window;
    }
    p.last_facing2 = fighter2.facing;
}

void work_the_menu()
{
    if (++player_state.quiet_polls < MENU_PATIENCE)
        return;
    player_state.quiet_polls = 0;
    // Any key ends the title; in the menu 1 starts a one-player match, 4 leaves once enough rounds
    // are played. The key goes up again at once, before the first round frame reads it.
    const SDLKey start = player_state.players == 2 ? SDLK_2 : SDLK_1;
    const SDLKey key = round_watch.rounds_ended >= player_state.rounds_wanted ? SDLK_4 : start;
    const uint32_t now = sim_now();
    sim_queue_key(now, true, key);
    sim_queue_key(now, false, key);
}

}  // namespace

int spot_count()
{
    int count = 0;
    Spot spot;
    for (int slot = 0; slot < SPOT_SLOTS; slot++)
        count += spot_in_slot(slot, &spot) ? 1 : 0;
    return count;
}

Spot spot_at(int index)
{
    Spot spot{};
    for (int slot = 0; slot < SPOT_SLOTS; slot++)
        if (spot_in_slot(slot, &spot) && index-- == 0)
            break;
    return spot;
}

void player_poll()
{
    if (player_state.kind == PLAYER_NONE)
        return;
    if (round_watch.round_frame == player_state.last_frame) {
        if (round_watch.mode == WATCH_NONE)
            work_the_menu();
        return;
    }
    player_state.last_frame = round_watch.round_frame;
    player_state.quiet_polls = 0;
    measure();
    if (round_watch.rounds_ended >= player_state.rounds_wanted) {
        // Enough rounds: a match that fighter 1 keeps winning is left with Escape.
        sim_queue_key(sim_now(), true, SDLK_ESCAPE);
        sim_queue_key(sim_now(), false, SDLK_ESCAPE);
        return;
    }
    switch (player_state.kind) {
    case PLAYER_RANDOM: choose_random(&player_state.random, &player_state.wanted, &player_state.hold_frames); break;
    case PLAYER_WALKER: choose_walker(); break;
    case PLAYER_THROUGH: choose_through(); break;
    case PLAYER_SPOTS: choose_spots(); break;
    case PLAYER_CPU: choose_cpu(); break;
    default: player_state.wanted = 0; break;
    }
    send_keys(PLAYER_KEYS, player_state.wanted, &player_state.held);
    SecondPlayer& second = player_state.second;
    if (player_state.players == 2 && second.kind == PLAYER_RANDOM) {
        choose_random(&second.random, &second.wanted, &second.hold_frames);
        send_keys(SECOND_KEYS, second.wanted, &second.held);
    }
}

void player_note_round_ends()
{
    while (player_state.rounds_noted < round_watch.rounds_ended) {
        player_state.rounds_noted++;
        const Spot& at = player_state.idle_longest_spot;
        if (player_state.results)
            std::fprintf(player_state.results,
                         "{\"round\": %d, \"result\": %d, \"f1_points\": %d, \"f2_points\": %d, "
                         "\"f1_score\": %d, \"f2_score\": %d, \"f2_belt\": %d, \"f2_longest_away\": %d, "
                         "\"f1_idle_longest\": %d, \"idle_spot\": [%d, %d, %d, %d], \"f2_most_turns\": %d}\n",
                         player_state.rounds_noted, round_watch.last_result, fighter1.points, fighter2.points,
                         fighter1.score, fighter2.score, fighter2.belt, player_state.longest_away,
                         player_state.idle_longest, at.x1, at.facing1, at.x2, at.facing2, player_state.most_turns);
        // A new round starts with every key up: let go of what was held.
        player_state.wanted = 0;
        player_state.held = 0;
        player_state.second.wanted = 0;
        player_state.second.held = 0;
        player_state.crossed = false;
        player_state.away_run = 0;
        player_state.longest_away = 0;
        player_state.idle_run = 0;
        player_state.idle_longest = 0;
        player_state.idle_longest_spot = {};
        player_state.last_facing2 = -1;
        player_state.turn_count = 0;
        player_state.most_turns = 0;
    }
}
