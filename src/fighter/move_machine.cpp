// move_machine.cpp -- the move state machine: steps, loops, fallbacks, triggers, guards, drawing.
#include "fighter/fighter.h"

void fighter_reset(Fighter*, int32_t) {}
void fighter_set_move(Fighter*, int32_t) {}
void fighter_resolve(Fighter*) {}
void fighter_tick(Fighter*) {}
int32_t fighter_find_transition(const Fighter*) { return -1; }
void fighter_command(Fighter*, const Fighter*) {}
void fighter_draw(Fighter*, void*) {}
