// trace_line.h -- the lines of a trace of the round loop: one JSON object per frame the round loop
// or a round-end show presents, one per round end. kuvaro-sim writes them to its --trace file and
// the browser build's test hook hands them to the page, so the two platforms' runs compare line by
// line.
#pragma once
#include <cstddef>
#include <cstdint>

// The current frame's line, without a newline: {"frame": N, "kind": KIND, "ms": MS, "round_timer":
// .., "pause": .., "f1": {..}, "f2": {..}} with every field of both fighters the trace shows. Returns
// what snprintf returns.
int trace_frame_line(char* out, size_t size, int frame, const char* kind, uint32_t ms);
// {"round_end": RESULT, "frame": N}, without a newline.
int trace_round_end_line(char* out, size_t size, int result, int frame);
// "round" or "show" for what the game presents now, or null when it is neither (title, menu).
const char* trace_frame_kind();
// Big enough for any line.
constexpr size_t TRACE_LINE_MAX = 1024;
