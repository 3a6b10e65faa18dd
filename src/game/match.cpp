// match.cpp -- match progression: jingle, rounds, backgrounds, belts, end poses and decisions.
#include "game/match_flow.h"

void match_run(bool, bool) {}
void round_end_show(int32_t) {}
void end_poses_by_points() {}
void end_poses_by_score() {}
void end_poses_neutral() {}
