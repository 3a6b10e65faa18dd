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
    if (!sim_run.trace) {
        sim_run.rounds_seen = round_watch.rounds_ended;
        return;
    }
    while (sim_run.rounds_seen < round_watch.rounds_ended) {
        sim_run.rounds_seen++;
        std::fprintf(sim_run.trace, "{\"round_end\": %d, \"frame\": %d}\n", round_watch.last_result,
                     sim_run.traced_frames);
    }
}

void run_trace_frame()
{
    if (!sim_run.trace)
        return;
    const char* kind = round_watch.mode == WATCH_ROUND ? "round"
                       : round_watch.mode == WATCH_SHOW ? "show"
                                                        : nullptr;
    if (!kind)
        return;
    sim_run.traced_frames++;
    FILE* out = sim_run.trace;
    std::fprintf(out, "{\"frame\": %d, \"kind\": \"%s\", \"ms\": %u, \"round_timer\": %d, \"pause\": %d, ",
                 sim_run.traced_frames, kind, sim_now(), round_timer, round_watch.pause);
    write_fighter(out, "f1", fighter1);
    std::fputs(", ", out);
    write_fighter(out, "f2", fighter2);
    std::fputs("}\n", out);
}
