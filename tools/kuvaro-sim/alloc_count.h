// alloc_count.h -- kuvaro-sim's count of heap allocations: how many the game makes once it has
// started, and how many of them fall in play (round frames and round-end shows), where it makes none.
#pragma once

// From now on every heap allocation is counted, and the call stack of the first one in play is kept.
void alloc_count_start();
// Brackets kuvaro-sim's own work inside the platform hooks (trace lines, results, screenshots), which
// is not the game's and is not counted.
void alloc_count_tool_enter();
void alloc_count_tool_leave();
// Writes the counts as one JSON object, with the first allocation in play as a call stack.
bool alloc_count_write(const char* path);
