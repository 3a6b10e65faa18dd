// child_process.h -- runs a program as a child process in a given folder, as a player would start
// the game there, and reports how it ended.
#pragma once
#include <string>
#include <vector>

#include "test_support.h"

struct ChildResult {
    int status;          // exit status 0..255, or -1 when the child was killed by a signal
    int signal;          // the signal that ended it, 0 when it exited
    std::string out;     // what it wrote to stdout
    std::string err;     // and to stderr
};

// Runs program with args in folder; a child still running after timeout_seconds is killed.
ChildResult child_run(const std::string& program, const std::vector<std::string>& args, const std::string& folder,
                      unsigned timeout_seconds = 120);

// Skips the running test when the data folder is not built.
#define NEED_DATA(dir)                                                                     \
    do {                                                                                   \
        if (!test_copy_built_data(dir))                                                    \
            GTEST_SKIP() << "the data folder " << BUILT_DATA_DIR << " is not built";        \
    } while (0)
