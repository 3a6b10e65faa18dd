// run.h -- the state of one kuvaro-sim run: set up from the options before the game starts, acted
// on by the platform hooks while it plays, completed when the process ends.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "script.h"

struct Shot {
    int present;        // the SDL_UpdateRect call, counted from 1 since start
    std::string path;
    bool taken;
};

struct RunState {
    std::vector<ScriptEvent> ms_events;     // by time, equal times in script order
    std::vector<ScriptEvent> frame_events;  // by frame, equal frames in script order
    size_t next_ms;
    size_t next_frame;
    std::vector<Shot> shots;
    FILE* trace;
    int traced_frames;                      // trace lines written for frames
    int rounds_seen;                        // round_watch.rounds_ended already reported
    int signal;                             // --signal: raised once the clock reaches signal_ms; 0 none
    uint32_t signal_ms;
};
// One per process; filled by main before SDL_main runs.
extern RunState run_state;

// Splits a parsed script into the two queues, each in delivery order.
void run_take_script(const std::vector<ScriptEvent>& events);
// Writes a round_end line for every round that ended since the last look.
void run_trace_round_ends();
// Writes the trace line of the frame just presented, if the round loop or a show drew it.
void run_trace_frame();
// At process end: the last round ends, files completed and closed, shots that never came told.
void run_finish();
