// trace.cpp -- kuvaro-sim's trace: one JSON line per frame the round loop or a round-end show
// presents, and one per round end, so two runs can be compared line by line.
#include "game/match_flow.h"
#include "run.h"
#include "sim.h"

static void write_fighter(FILE* out, const char* label, const Fighter& f)
{
    std::fprintf(out,
                 "\"%s\": {\"points\": %d, \"facing\": %d, \"x\": %d, \"y\": %d, \"input\": %d, "
                 "\"score\": %d, \"belt\": %d, \"armed\": %d, \"direction\": %d, \"turn_pending\": %d, "
                 "\"move_id\": %d, \"step_index\": %d, \"ticks_left\": %d}",
                 label, f.points, f.facing, f.x, f.y, f.input, f.score, f.belt, f.armed, f.direction,
                 f.turn_pending, f.move_id, f.step_index, f.ticks_left);
}

void run_trace_round_ends()
{
    if (!run_state.trace) {
        run_state.rounds_seen = round_watch.rounds_ended;
        return;
    }
    while (run_state.rounds_seen < round_watch.rounds_ended) {
        run_state.rounds_seen++;
        std::fprintf(run_state.trace, "{\"round_end\": %d, \"frame\": %d}\n", round_watch.last_result,
                     run_state.traced_frames);
    }
}

void run_trace_frame()
{
    if (!run_state.trace)
        return;
    const char* kind = round_watch.mode == WATCH_ROUND ? "round"
                       : round_watch.mode == WATCH_SHOW ? "show"
                                                        : nullptr;
    if (!kind)
        return;
    run_state.traced_frames++;
    FILE* out = run_state.trace;
    std::fprintf(out, "{\"frame\": %d, \"kind\": \"%s\", \"ms\": %u, \"round_timer\": %d, \"pause\": %d, ",
                 run_state.traced_frames, kind, sim_now(), round_timer, round_watch.pause);
    write_fighter(out, "f1", fighter1);
    std::fputs(", ", out);
    write_fighter(out, "f2", fighter2);
    std::fputs("}\n", out);
}
