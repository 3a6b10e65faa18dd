// trace.cpp -- kuvaro-sim's trace: one JSON line per frame the round loop or a round-end show
// presents, and one per round end, so two runs can be compared line by line.
#include "game/match_flow.h"
#include "run.h"
#include "sim.h"
#include "trace_line.h"

void run_trace_round_ends()
{
    if (!run_state.trace) {
        run_state.rounds_seen = round_watch.rounds_ended;
        return;
    }
    char line[TRACE_LINE_MAX];
    while (run_state.rounds_seen < round_watch.rounds_ended) {
        run_state.rounds_seen++;
        trace_round_end_line(line, sizeof line, round_watch.last_result, run_state.traced_frames);
        std::fprintf(run_state.trace, "%s\n", line);
    }
}

void run_trace_frame()
{
    if (!run_state.trace)
        return;
    const char* kind = trace_frame_kind();
    if (!kind)
        return;
    run_state.traced_frames++;
    char line[TRACE_LINE_MAX];
    trace_frame_line(line, sizeof line, run_state.traced_frames, kind, sim_now());
    std::fprintf(run_state.trace, "%s\n", line);
}
