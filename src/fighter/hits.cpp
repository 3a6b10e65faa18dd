// hits.cpp -- hit detection between attack and body boxes, scoring, hit sounds and reactions.
#include "fighter/fighter.h"

int32_t fighters_check_hits(Fighter*, Fighter*) { return 0; }
bool fighter_attack_lands(const Fighter*, const Fighter*) { return false; }
int32_t hit_reaction_move(const Fighter*, const Fighter*) { return -1; }
