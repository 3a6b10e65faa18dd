// sim_hooks.cpp -- the runner seams' default: nothing. Weak, so a program (kuvaro-sim) that
// defines the hooks replaces them at link time.
#include "sim.h"

__attribute__((weak)) void sim_hook_poll() {}
__attribute__((weak)) void sim_hook_present() {}
__attribute__((weak)) void sim_hook_clock() {}
