// player.h -- kuvaro-sim's stand-in players: fighter 1 against the computer, used to measure the
// computer opponent, or both fighters in two-player matches, used to soak the game with random keys.
#pragma once
#include <cstdint>
#include <cstdio>

enum PlayerKind { PLAYER_NONE, PLAYER_STILL, PLAYER_RANDOM, PLAYER_WALKER, PLAYER_THROUGH, PLAYER_SPOTS, PLAYER_CPU };

// Where the spots player puts both fighters while they bow: x and facing (0 right, 1 left) of each.
struct Spot {
    int32_t x1, facing1, x2, facing2;
};

// Fighter 2's stand-in in two-player matches: its own dice and keys.
struct SecondPlayer {
    PlayerKind kind;       // PLAYER_NONE and PLAYER_STILL both leave its keys alone
    uint32_t random;
    uint32_t wanted, held;
    int hold_frames;
};

struct PlayerState {
    PlayerKind kind;
    int rounds_wanted;     // one-player matches are started until this many rounds have ended
    uint32_t random;       // the player's own dice, apart from the computer's
    FILE* results;         // one JSON line per round end, or null
    int32_t last_frame;    // the round frame the keys were last chosen for
    int quiet_polls;       // polls since the last round frame
    uint32_t wanted, held; // key slots, one bit each
    int hold_frames;
    bool resting;          // walker: the next choice is a rest
    bool crossed;          // through: has walked past the opponent since the last reset
    int32_t away_run;      // round frames in a row in which fighter 2 has faced away from fighter 1
    int32_t longest_away;  // the longest such run in the round so far
    int rounds_noted;
    int players;           // 1: one-player matches against the computer; 2: two-player matches
    SecondPlayer second;
    // spots: the next place on the grid, or the one place given by --spot
    int spot_next;
    bool spot_given;
    Spot spot;
    Spot spot_now;         // where this exchange began
    bool placed;           // this exchange's bow has had its place
    // What every kind of player measures, per round: the longest run of frames of play (no pause, no
    // bow) in which fighter 1 held no key and nobody scored, and the most turns fighter 2 made in
    // any window of TURN_WINDOW round frames.
    int32_t idle_run, idle_longest;
    Spot idle_longest_spot;
    int32_t last_marks[4];     // both fighters' scores and points as last seen
    int32_t last_facing2;
    int32_t turn_frames[64];   // round frames of fighter 2's latest turns, a ring
    int32_t turn_count;
    int32_t most_turns;
};
// The window over which turns are counted: ten seconds of round frames.
constexpr int32_t TURN_WINDOW = 600;
// One per process; set from the options before the game starts.
extern PlayerState player_state;

// How many places the spots player's grid holds, and the place numbered index.
int spot_count();
Spot spot_at(int index);

// Called at every event poll: chooses fighter 1's keys once per round frame, works title and menu.
void player_poll();
// Writes a results line for every round that ended since the last look.
void player_note_round_ends();
