// frame_pace.h -- the frame clock of the round loop and the round-end show: each frame's wait ends
// at a deadline one frame period after the previous frame's, so the time spent drawing and
// presenting comes out of the wait instead of being added to every frame.
#pragma once
#include <cstdint>

// One run of frames (a round, a show): zero it before the first frame.
struct FramePace {
    uint32_t deadline;  // the SDL tick at which the current frame's wait ends
    bool running;       // a frame of this run has started
    bool first_look;    // the current frame's wait has not read the clock yet
};

// FROM_DEADLINE is the game's rule. FROM_WINDOW_START, where each wait lasts a whole period from
// its own start whatever the frame before cost, is kept for the frame-period benchmark to compare.
enum class PaceRule { FROM_DEADLINE, FROM_WINDOW_START };
// Program-wide, FROM_DEADLINE from program start; only the benchmark's twin of the game changes it.
extern PaceRule pace_rule;

// Begins a frame's wait: its deadline is one period after the previous frame's, or one period from
// now for a run's first frame.
void pace_frame_start(FramePace* pace);
// Reads the clock: true once the frame's deadline has come. When the first reading of a frame finds
// the deadline already gone (drawing and presenting took a whole period), the wait ends at once and
// the next period counts from now, so a slow frame is not followed by a burst of short ones. A
// reading before the deadline hands the rest of the wait to the platform (platform_idle_until),
// which on a desktop returns at once and in a browser sleeps.
bool pace_frame_over(FramePace* pace);
