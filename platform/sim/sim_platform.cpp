// sim_platform.cpp -- the game's platform calls on the simulated platform: stop signals as on the
// desktop (tests send them), and waits that leave the virtual clock alone, so that it moves only
// where the game reads it.
#include "stop_signal.h"

void platform_start()
{
    stop_signal_install();
}

void platform_idle() {}

void platform_idle_until(uint32_t) {}
