// stop_signal_test.cpp -- what the signal handling does when the game is not there to look: a
// second signal ends the process at once, the backstop ends it when the main thread never looks,
// a signal the game was started with ignored stays ignored, and a stray SIGALRM still kills.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "stop_signal.h"

namespace {

// Waits for signals without ever looking at the pending one, as a wait that does not call
// stop_signal_check would.
[[noreturn]] void wait_without_looking()
{
    for (;;)
        pause();
}

TEST(StopSignalDeathTest, a_wait_that_never_looks_still_ends_by_the_signal)
{
    // SIGTERM and SIGINT through the backstop; a SIGALRM that is not the backstop's (a parent's
    // time limit, set by alarm before exec) as its default action would.
    for (int sig : {SIGTERM, SIGINT, SIGALRM}) {
        SCOPED_TRACE(strsignal(sig));
        EXPECT_EXIT(
            {
                stop_signal_install();
                raise(sig);
                wait_without_looking();
            },
            testing::KilledBySignal(sig), "");
    }
}

TEST(StopSignalDeathTest, a_second_signal_ends_the_process_at_once)
{
    EXPECT_EXIT(
        {
            stop_signal_install();
            raise(SIGINT);
            raise(SIGINT);
            _exit(0);
        },
        testing::KilledBySignal(SIGINT), "");
}

TEST(StopSignalDeathTest, a_signal_ignored_at_start_stays_ignored)
{
    EXPECT_EXIT(
        {
            signal(SIGINT, SIG_IGN);
            stop_signal_install();
            raise(SIGINT);
            stop_signal_check();
            _exit(0);
        },
        testing::ExitedWithCode(0), "");
}

}  // namespace
