// title_menu.cpp -- the title picture and the main menu.
#include "game/match_flow.h"

void title_screen() {}
int32_t main_menu() { return 4; }
