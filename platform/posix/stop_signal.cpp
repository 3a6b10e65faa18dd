// stop_signal.cpp -- SIGTERM and SIGINT: noted by the handler, acted on by the main thread, with a
// timer as the backstop for a main thread that does not get there.
#include "stop_signal.h"

#include <pthread.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <initializer_list>

#include "app/game.h"

// The signal that asked the game to end; 0 until one has. Set by the handler on whatever thread
// the signal lands on, read by the main thread; lives for the whole process.
static std::atomic<int> pending_signal{0};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

// Fires STOP_SIGNAL_BACKSTOP_MS after the first signal. Created once, by the first install.
static timer_t backstop;
static std::atomic<bool> backstop_ready{false};
// SIGALRM is the only signal a POSIX timer may use without choosing among the real-time ones; a
// SIGALRM that is not the backstop's (alarm() in a parent's time limit) still ends the process.
constexpr int BACKSTOP_SIGNAL = SIGALRM;

// Ends the process the way the signal's default action does. Async-signal-safe: the handlers call
// it too, where sig may be blocked on this thread (inside its own handler) and on every other one
// (SDL's threads block it), so it is let through here first.
[[noreturn]] static void die_by(int sig)
{
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    sigaction(sig, &action, nullptr);
    sigset_t just_sig;
    sigemptyset(&just_sig);
    sigaddset(&just_sig, sig);
    pthread_sigmask(SIG_UNBLOCK, &just_sig, nullptr);
    kill(getpid(), sig);
    // A fatal signal that this thread lets through is acted on before kill returns.
    _exit(128 + sig);
}

static void on_stop_signal(int sig)
{
    const int saved_errno = errno;
    int none = 0;
    if (!pending_signal.compare_exchange_strong(none, sig))
        die_by(sig);  // asked a second time: no more waiting for the game
    if (backstop_ready.load()) {
        itimerspec when{};
        when.it_value.tv_sec = STOP_SIGNAL_BACKSTOP_MS / 1000;
        when.it_value.tv_nsec = STOP_SIGNAL_BACKSTOP_MS % 1000 * 1000000;
        timer_settime(backstop, 0, &when, nullptr);
    }
    errno = saved_errno;
}

static void on_backstop(int)
{
    const int sig = pending_signal.load();
    die_by(sig != 0 ? sig : BACKSTOP_SIGNAL);
}

static void set_handler(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(sig, &action, nullptr);
}

void stop_signal_install()
{
    if (!backstop_ready.load()) {
        sigevent event{};
        event.sigev_notify = SIGEV_SIGNAL;
        event.sigev_signo = BACKSTOP_SIGNAL;
        if (timer_create(CLOCK_MONOTONIC, &event, &backstop) == 0) {
            set_handler(BACKSTOP_SIGNAL, on_backstop);
            backstop_ready.store(true);
        }
    }
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction current {};
        sigaction(sig, nullptr, &current);
        if (current.sa_handler != SIG_IGN)
            set_handler(sig, on_stop_signal);
    }
}

void stop_signal_check()
{
    const int sig = pending_signal.load(std::memory_order_relaxed);
    if (sig == 0)
        return;
    game_shutdown();
    die_by(sig);
}
