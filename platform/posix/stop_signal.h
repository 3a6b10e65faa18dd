// stop_signal.h -- SIGTERM and SIGINT end the game (a logout, `timeout`, Ctrl+C in a terminal), on
// the platforms that have signals (the desktop, and the simulated one whose tests send them). The
// handler only takes note; the game's waiting loops look (stop_signal_check, app/platform.h), the
// run ends in order on the main thread, and the process then dies by the signal, with the status
// its default action gives.
#pragma once
#include "app/platform.h"

// platform_start calls it before SDL_Init: SDL leaves signals that already have a handler alone,
// where it would otherwise turn them into quit events, which the game reads and drops like every
// other. A signal the game was started with ignored (a job in the background) stays ignored.
void stop_signal_install();

// How long the main thread has to end the run in order after the signal: a wait that does not
// look (or a shutdown that hangs on a lost device) is cut short when it has passed, and the
// process dies by the signal all the same.
constexpr long STOP_SIGNAL_BACKSTOP_MS = 500;
