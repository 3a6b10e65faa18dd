// trace_line.cpp -- the trace's JSON lines, shared by kuvaro-sim and the browser build's test hook.
#include "trace_line.h"

#include <cstdio>

#include "game/match_flow.h"

static int fighter_fields(char* out, size_t size, const char* label, const Fighter& f)
{
    return std::snprintf(out, size,
                         "\"%s\": {\"points\": %d, \"facing\": %d, \"x\": %d, \"y\": %d, \"input\": %d, "
                         "\"score\": %d, \"belt\": %d, \"armed\": %d, \"direction\": %d, \"turn_pending\": %d, "
                         "\"move_id\": %d, \"step_index\": %d, \"ticks_left\": %d}",
                         label, f.points, f.facing, f.x, f.y, f.input, f.score, f.belt, f.armed, f.direction,
                         f.turn_pending, f.move_id, f.step_index, f.ticks_left);
}

int trace_frame_line(char* out, size_t size, int frame, const char* kind, uint32_t ms)
{
    // Each fighter's object is first built in its own half-size buffer, then spliced into the
    // frame line through %s.
    char f1[TRACE_LINE_MAX / 2];
    char f2[TRACE_LINE_MAX / 2];
    fighter_fields(f1, sizeof f1, "f1", fighter1);
    fighter_fields(f2, sizeof f2, "f2", fighter2);
    // Every value is read from the game's globals at the time of the call, so the line shows the
    // state at exactly that moment.
    return std::snprintf(out, size,
                         "{\"frame\": %d, \"kind\": \"%s\", \"ms\": %u, \"round_timer\": %d, \"pause\": %d, %s, %s}",
                         frame, kind, ms, round_timer, round_watch.pause, f1, f2);
}

int trace_round_end_line(char* out, size_t size, int result, int frame)
{
    return std::snprintf(out, size, "{\"round_end\": %d, \"frame\": %d}", result, frame);
}

// Only WATCH_ROUND and WATCH_SHOW give a kind; every other mode of round_watch gives null.
const char* trace_frame_kind()
{
    return round_watch.mode == WATCH_ROUND ? "round" : round_watch.mode == WATCH_SHOW ? "show" : nullptr;
}
