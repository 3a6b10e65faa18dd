// window_start_pacing.cpp -- the game with the pacing rule it had before frames kept a deadline:
// every frame's wait lasts a whole period from its own start, so drawing and presenting add to the
// frame. Built only for the frame-period benchmark, which measures it beside the game.
#include "app/game.h"
#include "game/frame_pace.h"

int main(int argc, char* argv[])
{
    pace_rule = PaceRule::FROM_WINDOW_START;
    return SDL_main(argc, argv);
}
