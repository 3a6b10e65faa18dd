// computer.cpp -- the controller of a computer-driven fighter, called in place of the keyboard.
// It has no behaviour yet: the fighter keeps whatever input it last had. When it gets some, it is
// to act only through the fighter's input bits, like a player would.
#include "game/match_flow.h"

void computer_control(Fighter*, const Fighter*) {}
