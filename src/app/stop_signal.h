// stop_signal.h -- SIGTERM and SIGINT end the game (a logout, `timeout`, Ctrl+C in a terminal). The
// handler only takes note; the game's waiting loops look, the run ends in order on the main thread,
// and the process then dies by the signal, with the status its default action gives.
#pragma once

// Start-up calls it before SDL_Init: SDL leaves signals that already have a handler alone, where it
// would otherwise turn them into quit events, which the game reads and drops like every other.
// A signal the game was started with ignored (a job in the background) stays ignored.
void stop_signal_install();

// When a signal has come: the game's shutdown (music, sound library, SDL), then the process dies by
// that signal. Every loop that waits calls it at least once a frame.
void stop_signal_check();

// How long the main thread has to end the run in order after the signal: a wait that does not
// look (or a shutdown that hangs on a lost device) is cut short when it has passed, and the
// process dies by the signal all the same.
constexpr long STOP_SIGNAL_BACKSTOP_MS = 500;
