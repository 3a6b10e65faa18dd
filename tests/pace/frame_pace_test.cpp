// frame_pace_test.cpp -- the frame clock on the virtual clock: a display that costs time does not
// slow the game down, a frame that overruns is not followed by a burst of short ones, and the
// benchmark's twin keeps the old rule it is compared against.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "game/frame_pace.h"
#include "sim.h"

namespace {

struct FramePaceTest : testing::Test {
    void SetUp() override { sim_reset(); }
    void TearDown() override { pace_rule = PaceRule::FROM_DEADLINE; }
};

// Frames paced as the round loop paces them (poll, read the clock, until the deadline), the
// display then taking display_ms(frame) virtual ms; the clock at each frame's present.
std::vector<uint32_t> present_times(int frames, const std::function<uint32_t(int)>& display_ms)
{
    std::vector<uint32_t> presents;
    FramePace pace{};
    for (int frame = 0; frame < frames; frame++) {
        pace_frame_start(&pace);
        do
            SDL_PollEvent(nullptr);
        while (!pace_frame_over(&pace));
        presents.push_back(sim_now());
        sim_advance(display_ms(frame));
    }
    return presents;
}

TEST_F(FramePaceTest, a_display_that_costs_less_than_a_period_keeps_16_ms_frames)
{
    // The virtual clock moves 2 ms per poll and reading, so single periods come out at 15 to 17.
    for (uint32_t cost : {0u, 5u, 10u, 13u}) {
        sim_reset();
        const std::vector<uint32_t> presents = present_times(1801, [&](int) { return cost; });
        for (size_t i = 1; i < presents.size(); i++) {
            ASSERT_GE(presents[i] - presents[i - 1], 15u) << "display " << cost << " ms, frame " << i;
            ASSERT_LE(presents[i] - presents[i - 1], 17u) << "display " << cost << " ms, frame " << i;
        }
        // 1800 frames are the 30 s of a round's clock, whatever the display costs.
        EXPECT_NEAR(presents.back() - presents.front(), 1800.0 * 16, 2) << "display " << cost << " ms";
    }
}

TEST_F(FramePaceTest, a_display_slower_than_a_period_ends_every_wait_at_once)
{
    const std::vector<uint32_t> presents = present_times(50, [](int) { return 30u; });
    // One poll and one clock reading per window, and no wait beyond them.
    for (size_t i = 1; i < presents.size(); i++)
        EXPECT_EQ(presents[i] - presents[i - 1], 32u) << "frame " << i;
}

TEST_F(FramePaceTest, one_slow_frame_is_not_made_up_by_short_ones)
{
    constexpr int SLOW = 20;
    const std::vector<uint32_t> presents = present_times(60, [](int frame) { return frame == SLOW ? 100u : 5u; });
    EXPECT_EQ(presents[SLOW + 1] - presents[SLOW], 102u);
    for (size_t i = SLOW + 2; i < presents.size(); i++)
        EXPECT_GE(presents[i] - presents[i - 1], 15u) << "frame " << i << " catches up on the slow one";
}

TEST_F(FramePaceTest, the_window_start_rule_adds_the_display_to_every_frame)
{
    pace_rule = PaceRule::FROM_WINDOW_START;
    for (uint32_t cost : {0u, 5u, 13u}) {
        sim_reset();
        const std::vector<uint32_t> presents = present_times(20, [&](int) { return cost; });
        // 16 ms of window after a clock reading of 1 ms, then the display.
        for (size_t i = 1; i < presents.size(); i++)
            EXPECT_EQ(presents[i] - presents[i - 1], 17u + cost) << "display " << cost << " ms, frame " << i;
    }
}

}  // namespace
