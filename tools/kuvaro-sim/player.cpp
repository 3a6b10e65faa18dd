// player.cpp -- kuvaro-sim's stand-in players, for measuring the computer opponent and soaking the
// game: they work the title and menu, start one- or two-player matches until enough rounds are
// played, and drive fighter 1 (and in two-player matches fighter 2) with real key events (standing
// still, pressing random keys, walking in to attack, or walking through the opponent to stand behind it).
#include "player.h"

#include <cstdlib>

#include "game/match_flow.h"
#include "sim.h"

PlayerState player_state;

namespace {

// Fighter 1's keys, in the order of its key slots: Q W E A D Z X C and the attack key.
const SDLKey PLAYER_KEYS[KEY_SLOTS] = {SDLK_q, SDLK_w, SDLK_e, SDLK_a, SDLK_d, SDLK_z, SDLK_x, SDLK_c, SDLK_1};
// Fighter 2's, on the numeric keypad, in the same order.
const SDLKey SECOND_KEYS[KEY_SLOTS] = {SDLK_KP7, SDLK_KP8, SDLK_KP9, SDLK_KP4, SDLK_KP6,
                                       SDLK_KP1, SDLK_KP2, SDLK_KP3, SDLK_RSHIFT};
constexpr int SLOT_LEFT = 3, SLOT_RIGHT = 4, SLOT_DOWN = 6, SLOT_ATTACK = 8;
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

// Whether fighter 2 has its back to fighter 1, by the rule the hit reactions use.
bool second_faces_away()
{
    return !fighter_faces(fighter2.x, fighter2.facing, fighter1.x);
}

void count_facing_away()
{
    if (round_watch.mode != WATCH_ROUND)
        return;
    player_state.away_run = second_faces_away() ? player_state.away_run + 1 : 0;
    if (player_state.away_run > player_state.longest_away)
        player_state.longest_away = player_state.away_run;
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
    count_facing_away();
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
        if (player_state.results)
            std::fprintf(player_state.results,
                         "{\"round\": %d, \"result\": %d, \"f1_points\": %d, \"f2_points\": %d, "
                         "\"f1_score\": %d, \"f2_score\": %d, \"f2_belt\": %d, \"f2_longest_away\": %d}\n",
                         player_state.rounds_noted, round_watch.last_result, fighter1.points, fighter2.points,
                         fighter1.score, fighter2.score, fighter2.belt, player_state.longest_away);
        // A new round starts with every key up: let go of what was held.
        player_state.wanted = 0;
        player_state.held = 0;
        player_state.second.wanted = 0;
        player_state.second.held = 0;
        player_state.crossed = false;
        player_state.away_run = 0;
        player_state.longest_away = 0;
    }
}
