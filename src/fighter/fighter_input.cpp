// fighter_input.cpp -- the two fighters' fixed configuration, keyboard input bits and belt colours.
#include "fighter/fighter.h"

Fighter fighter1;
Fighter fighter2;
const BeltColour belt_colours[8] = {};

int32_t key_code_from_platform(uint8_t) { return -1; }
void fighter_read_keys(Fighter*, const uint8_t*) {}
void fighter_apply_belt_colour(Fighter*, int32_t) {}
