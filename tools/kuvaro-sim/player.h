// player.h -- kuvaro-sim's stand-in players: fighter 1 against the computer, used to measure the
// computer opponent, or both fighters in two-player matches, used to soak the game with random keys.
#pragma once
#include <cstdint>
#include <cstdio>

enum PlayerKind { PLAYER_NONE, PLAYER_STILL, PLAYER_RANDOM, PLAYER_WALKER, PLAYER_THROUGH };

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
};
// One per process; set from the options before the game starts.
extern PlayerState player_state;

// Called at every event poll: chooses fighter 1's keys once per round frame, works title and menu.
void player_poll();
// Writes a results line for every round that ended since the last look.
void player_note_round_ends();
