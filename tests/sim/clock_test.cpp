// clock_test.cpp -- the virtual clock moves on in every kind of wait the game makes, and a polling
// window of 16 ms from its own start lasts 16 to 17 ms.
#include <gtest/gtest.h>

#include "fsound_output.h"
#include "sim.h"

namespace {

// Resetting before each test starts the virtual clock at zero.
struct Clock : testing::Test {
    void SetUp() override { sim_reset(); }
};

// A polling window: poll, then read the ticks, until 16 ms have passed since t0.
uint32_t round_frame()
{
    // Returns the window's start time, so a caller can measure the spacing between the starts of
    // consecutive windows.
    const uint32_t t0 = SDL_GetTicks();
    SDL_Event event;
    do
        SDL_PollEvent(&event);
    while (SDL_GetTicks() - t0 < 16);
    return t0;
}

TEST_F(Clock, starts_at_zero_and_stands_still_unless_the_game_waits)
{
    // Calls that do not wait, such as SDL_MapRGB, leave the clock alone; each SDL_GetTicks read
    // moves it on by 1 ms and returns the new time, and SDL_Delay(100) then adds 100, giving 101.
    EXPECT_EQ(sim_now(), 0u);
    SDL_MapRGB(sim_screen_format(), 1, 2, 3);
    EXPECT_EQ(sim_now(), 0u);
    EXPECT_EQ(SDL_GetTicks(), 1u);
    SDL_Delay(100);
    EXPECT_EQ(sim_now(), 101u);
    sim_advance(9);
    EXPECT_EQ(sim_now(), 110u);
}

TEST_F(Clock, round_frames_last_16_to_17_ms_every_time)
{
    // The first window only sets the baseline start time; each of the next 200 window starts must
    // come 16 or 17 ms after the one before.
    uint32_t previous = round_frame();
    for (int frame = 0; frame < 200; frame++) {
        const uint32_t t0 = round_frame();
        EXPECT_GE(t0 - previous, 16u);
        EXPECT_LE(t0 - previous, 17u);
        previous = t0;
    }
}

TEST_F(Clock, thirty_seconds_of_frames_pass_the_same_way_twice)
{
    // Running the same 1800 windows after a reset must end at the same time, so the clock does not
    // depend on anything but the calls made.
    for (int frame = 0; frame < 1800; frame++)
        round_frame();
    const uint32_t first = sim_now();
    sim_reset();
    for (int frame = 0; frame < 1800; frame++)
        round_frame();
    EXPECT_EQ(sim_now(), first);
    EXPECT_GE(first, 1800u * 16);
}

TEST_F(Clock, show_wait_without_polling_ends)
{
    const uint32_t t0 = SDL_GetTicks();
    int reads = 0;
    // The bound of 100 reads turns a clock that does not move into a failure instead of an endless
    // loop.
    while (SDL_GetTicks() - t0 < 16)
        ASSERT_LT(++reads, 100);
    EXPECT_EQ(reads, 15);  // the 16th read ends it
}

TEST_F(Clock, title_wait_polls_until_a_key_arrives)
{
    // Polling moves the clock forward until the key falls due, so the wait ends at exactly 500 ms.
    sim_queue_key(500, true, SDLK_SPACE);
    SDL_Event event{};
    int polls = 0;
    while (!(SDL_PollEvent(&event) && event.type == SDL_KEYDOWN))
        ASSERT_LT(++polls, 10000);
    EXPECT_EQ(sim_now(), 500u);
}

TEST_F(Clock, jingle_wait_moves_on_through_the_sound_library)
{
    // Each idle call to the sound output counts 1 ms, so 250 calls give 250 ms.
    for (int i = 0; i < 250; i++)
        fsound_output_idle();
    EXPECT_EQ(sim_now(), 250u);
}

TEST_F(Clock, passing_the_deadline_ends_the_process_with_status_3)
{
    // The child process runs the block: once the ticks pass 1000 ms it must exit with status 3 and
    // print the given message.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            sim_set_deadline(1000);
            for (;;)
                SDL_GetTicks();
        },
        testing::ExitedWithCode(3), "passed the limit of 1000 ms");
}

TEST_F(Clock, reaching_the_deadline_is_not_passing_it)
{
    // A deadline is passed only beyond its value: landing exactly on 50 ms keeps the process
    // alive, and a deadline of 0 lifts the limit before the clock goes on to 51 ms.
    sim_set_deadline(50);
    sim_advance(50);
    EXPECT_EQ(sim_now(), 50u);
    sim_set_deadline(0);
    sim_advance(1);
}

}  // namespace
