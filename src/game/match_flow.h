// match_flow.h -- title and menu, the round loop and its HUD, the computer controller,
// match progression and round endings.
#pragma once
#include <cstdint>
#include "fighter/fighter.h"

constexpr int32_t ROUND_QUIT = 16;
constexpr int32_t ROUND_TIME_UP = 32;
constexpr int32_t ROUND_KNOCKOUT = 48;
constexpr int32_t HIT_PAUSE_FRAMES = 120;
constexpr int32_t ROUND_SECONDS = 30;
constexpr int32_t FRAMES_PER_SECOND = 60;
constexpr uint32_t FRAME_MS = 16;

// The round's state: cleared or set at every round start, kept current by the round loop.
extern uint8_t key_state[KEY_STATE_SIZE];
extern int32_t round_timer;
extern int32_t current_background;

// What tools watch of the round loop and the round-end show (kuvaro-sim's trace and its frame=N
// script events). Program-wide; zero at program start, kept current by the round loop and the show.
struct RoundWatch {
    int32_t round_frame;   // round-loop frames since start, counted from 1, raised before a frame's polling
    int32_t pause;         // the round loop's pause counter after this frame's pause step
    int32_t mode;          // WATCH_NONE, WATCH_ROUND or WATCH_SHOW: what is being drawn now
    int32_t rounds_ended;  // how many times round_run has returned
    int32_t last_result;   // what it returned last
};
constexpr int32_t WATCH_NONE = 0;
constexpr int32_t WATCH_ROUND = 1;
constexpr int32_t WATCH_SHOW = 2;
extern RoundWatch round_watch;

void title_screen();
int32_t main_menu();
int32_t round_run(bool cpu1, bool cpu2);
void hud_draw();
void computer_control(Fighter* fighter, const Fighter* opponent);
void match_run(bool cpu1, bool cpu2);
void round_end_show(int32_t frames);
void end_poses_by_points();
void end_poses_by_score();
void end_poses_neutral();
