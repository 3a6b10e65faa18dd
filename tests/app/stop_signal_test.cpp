// stop_signal_test.cpp -- what the signal handling does inside one process: the handler only takes
// note and the run goes on, the next check shuts the game down and dies by the signal, a second
// signal ends the process at once, the backstop ends it when the main thread never looks, a signal
// the game was started with ignored stays ignored, and a stray SIGALRM still kills.
//
// Every SIGTERM and SIGINT case has the process go on past the signal and say so on stderr before
// it dies: their default action also kills by them, so the way the process dies alone would not
// tell a handled signal from an unhandled one.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "sim.h"
#include "stop_signal.h"
#include "test_support.h"

namespace {

constexpr const char* GOES_ON = "the run goes on after the signal";

void say_it_goes_on()
{
    std::fputs(GOES_ON, stderr);  // stderr is unbuffered: it is out before the process dies
}

// Waits for signals without ever looking at the pending one, as a wait that does not call
// stop_signal_check would.
[[noreturn]] void wait_without_looking()
{
    for (;;)
        pause();
}

TEST(StopSignalDeathTest, a_signal_is_noted_and_the_next_check_shuts_down_then_dies_by_it)
{
    for (int sig : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(sig));
        // The simulated SDL's call log shows the shutdown; the game started no sound, so SDL_Quit is
        // all of it.
        const std::string log = test_scratch_dir() + "/sdl.txt";
        EXPECT_EXIT(
            {
                sim_set_call_log(log.c_str());
                stop_signal_install();
                raise(sig);
                say_it_goes_on();
                stop_signal_check();
                _exit(0);
            },
            testing::KilledBySignal(sig), GOES_ON);
        EXPECT_EQ(test_read_text(log), "SDL_Quit()\n");
    }
}

TEST(StopSignalDeathTest, a_wait_that_never_looks_still_ends_by_the_signal)
{
    // SIGTERM and SIGINT through the backstop, which first gives the main thread its time to end
    // the run in order; a SIGALRM that is not the backstop's (a parent's time limit, set by alarm
    // before exec) at once, as its default action would.
    struct Case {
        int signal;
        bool noted;
    };
    for (const Case& c : {Case{SIGTERM, true}, Case{SIGINT, true}, Case{SIGALRM, false}}) {
        SCOPED_TRACE(strsignal(c.signal));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EXIT(
            {
                stop_signal_install();
                raise(c.signal);
                say_it_goes_on();
                wait_without_looking();
            },
            testing::KilledBySignal(c.signal), c.noted ? GOES_ON : "");
        if (c.noted) {
            const auto alive = std::chrono::steady_clock::now() - start;
            EXPECT_GE(std::chrono::duration_cast<std::chrono::milliseconds>(alive).count(),
                      STOP_SIGNAL_BACKSTOP_MS);
        }
    }
}

TEST(StopSignalDeathTest, a_second_signal_ends_the_process_at_once)
{
    EXPECT_EXIT(
        {
            stop_signal_install();
            raise(SIGINT);
            say_it_goes_on();
            raise(SIGINT);
            _exit(0);
        },
        testing::KilledBySignal(SIGINT), GOES_ON);
}

TEST(StopSignalDeathTest, a_signal_ignored_at_start_stays_ignored_and_the_other_is_still_noted)
{
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            stop_signal_install();
            raise(SIGINT);
            stop_signal_check();
            raise(SIGTERM);
            say_it_goes_on();
            stop_signal_check();
            _exit(0);
        },
        testing::KilledBySignal(SIGTERM), GOES_ON);
}

}  // namespace
