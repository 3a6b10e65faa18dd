// round.cpp -- the round loop, its pacing, clock and pause, and the HUD.
#include "game/match_flow.h"

uint8_t key_state[KEY_STATE_SIZE];
int32_t round_timer;
int32_t current_background;
RoundWatch round_watch;

int32_t round_run(bool, bool) { return ROUND_QUIT; }
void hud_draw() {}
void computer_control(Fighter*, const Fighter*) {}
