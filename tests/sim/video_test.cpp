// video_test.cpp -- the simulated screen and SDL's start and stop: the surface, its lock, presents
// and their capture, the caption and pointer, the failure switches and the call log.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "sim.h"
#include "test_support.h"

namespace {

// Resetting before and after each test keeps the failure switches, the kept present and the call
// log from one test out of the next.
struct Video : testing::Test {
    void SetUp() override { sim_reset(); }
    void TearDown() override { sim_reset(); }
};

// Starts SDL and asks for 320x240 at 16 bits, full screen, which is the only mode the simulation
// accepts (see the refusal test below).
SDL_Surface* open_screen()
{
    EXPECT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO), 0);
    return SDL_SetVideoMode(320, 240, 16, SDL_FULLSCREEN);
}

// Writes w*h 16-bit pixels in one run, which relies on the pitch being exactly two bytes per
// pixel; the mode test checks this as 640.
void fill(SDL_Surface* s, uint16_t value)
{
    auto* p = static_cast<uint16_t*>(s->pixels);
    for (int i = 0; i < s->w * s->h; i++)
        p[i] = value;
}

TEST_F(Video, the_mode_is_a_320x240_rgb565_surface_in_memory)
{
    SDL_Surface* s = open_screen();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 320);
    EXPECT_EQ(s->h, 240);
    EXPECT_EQ(s->pitch, 640);
    EXPECT_EQ(s->format->BitsPerPixel, 16);
    EXPECT_EQ(s->format, sim_screen_format());
    EXPECT_TRUE(s->flags & SDL_FULLSCREEN);
    EXPECT_FALSE(SDL_MUSTLOCK(s));
    // Each component is truncated to its width: 255/8 is 31, 235/4 is 58 and 101/8 is 12.
    EXPECT_EQ(SDL_MapRGB(s->format, 255, 235, 101), 0xFF4Cu);  // 31<<11 | 58<<5 | 12
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO | SDL_INIT_TIMER), Uint32{SDL_INIT_VIDEO | SDL_INIT_TIMER});
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    EXPECT_TRUE(sim_status()->video_open);
}

TEST_F(Video, other_modes_are_refused_with_a_reason)
{
    EXPECT_EQ(SDL_SetVideoMode(640, 480, 32, 0), nullptr);
    EXPECT_NE(std::string(SDL_GetError()).find("320x240"), std::string::npos);
}

TEST_F(Video, a_surface_that_must_be_locked_on_request)
{
    // The must-lock switch makes the surface report that it needs locking, so lock handling can be
    // checked: only the first present below happens while the surface is locked.
    sim_set_must_lock(true);
    SDL_Surface* s = open_screen();
    ASSERT_TRUE(SDL_MUSTLOCK(s));
    SDL_LockSurface(s);
    SDL_UpdateRect(s, 0, 0, 0, 0);
    SDL_UnlockSurface(s);
    SDL_UpdateRect(s, 0, 0, 0, 0);
    EXPECT_EQ(sim_status()->lock_calls, 1);
    EXPECT_EQ(sim_status()->lock_depth, 0);
    EXPECT_EQ(sim_status()->presents_locked, 1);
}

TEST_F(Video, presents_are_counted_and_show_what_was_drawn_then)
{
    SDL_Surface* s = open_screen();
    fill(s, 0x1234);
    // Drawing reaches the surface only; the display changes at a present and then keeps that
    // present's pixels, even after the surface is drawn over again.
    EXPECT_EQ(sim_display()[0], 0);  // drawn, not yet presented
    SDL_UpdateRect(s, 0, 0, 0, 0);
    fill(s, 0x5678);
    EXPECT_EQ(sim_status()->present_count, 1);
    EXPECT_EQ(sim_display()[0], 0x1234);
    EXPECT_EQ(sim_display()[320 * 240 - 1], 0x1234);
}

TEST_F(Video, a_partial_update_shows_only_its_rectangle_clipped_to_the_screen)
{
    SDL_Surface* s = open_screen();
    fill(s, 0x00FF);
    // The rectangle of x 310, width 50, y -5 and height 10 is clipped to columns 310 to 319 and
    // rows 0 to 4, and nothing outside it is copied.
    SDL_UpdateRect(s, 310, -5, 50, 10);  // reaches past the right and top edges
    const uint16_t* d = sim_display();
    EXPECT_EQ(d[0 * 320 + 310], 0x00FF);
    EXPECT_EQ(d[4 * 320 + 319], 0x00FF);
    EXPECT_EQ(d[5 * 320 + 310], 0);
    EXPECT_EQ(d[0 * 320 + 309], 0);
}

TEST_F(Video, a_chosen_present_is_kept)
{
    SDL_Surface* s = open_screen();
    // Presents are counted from 1: the kept copy is still empty after present 1, and after present
    // 3 it still holds the pixels of present 2.
    sim_keep_present(2);
    for (uint16_t v = 1; v <= 3; v++) {
        fill(s, v);
        SDL_UpdateRect(s, 0, 0, 0, 0);
        if (v == 1) {
            EXPECT_EQ(sim_kept_present(), nullptr);
        }
    }
    ASSERT_NE(sim_kept_present(), nullptr);
    EXPECT_EQ(sim_kept_present()[100], 2);
    EXPECT_EQ(sim_display()[100], 3);
}

TEST_F(Video, caption_and_pointer_are_recorded)
{
    open_screen();
    EXPECT_FALSE(sim_status()->caption_set);
    // The pointer starts shown; SDL_ShowCursor returns the state as it was before the call, and
    // SDL_QUERY only reads the state.
    EXPECT_EQ(sim_status()->cursor_shown, 1);
    SDL_WM_SetCaption("Kuvaro", "KVR");
    EXPECT_EQ(SDL_ShowCursor(SDL_DISABLE), 1);
    EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), 0);
    EXPECT_STREQ(sim_status()->caption, "Kuvaro");
    EXPECT_STREQ(sim_status()->icon_caption, "KVR");
    EXPECT_EQ(sim_status()->cursor_shown, 0);
}

TEST_F(Video, quit_closes_the_screen_and_later_presents_count_for_nothing)
{
    SDL_Surface* s = open_screen();
    // After SDL_Quit, nothing is left initialised, and a present on the old surface is not
    // counted.
    SDL_Quit();
    EXPECT_FALSE(sim_status()->video_open);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    EXPECT_EQ(sim_status()->quit_calls, 1);
    SDL_UpdateRect(s, 0, 0, 0, 0);
    EXPECT_EQ(sim_status()->present_count, 0);
}

// The error text comes back byte for byte: per cent signs, quotes and all.
TEST_F(Video, failure_switches_give_their_text_verbatim)
{
    const char* text = "boom 100% broken %s \"x\"";
    // The text is handed back exactly, so per cent signs are not used as format directives;
    // passing nullptr turns the switch off.
    sim_fail_init(text);
    EXPECT_NE(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO), 0);
    EXPECT_STREQ(SDL_GetError(), text);
    sim_fail_init(nullptr);
    EXPECT_EQ(SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO), 0);

    sim_fail_video("No video mode for you");
    EXPECT_EQ(SDL_SetVideoMode(320, 240, 16, SDL_FULLSCREEN), nullptr);
    EXPECT_STREQ(SDL_GetError(), "No video mode for you");
    EXPECT_FALSE(sim_status()->video_open);
    sim_fail_video(nullptr);
    EXPECT_NE(SDL_SetVideoMode(320, 240, 16, SDL_FULLSCREEN), nullptr);
}

TEST_F(Video, reset_clears_switches_and_counters)
{
    sim_fail_init("x");
    sim_fail_video("y");
    SDL_Init(SDL_INIT_VIDEO);
    // A reset clears both failure switches and the init counter, so the screen opens again.
    sim_reset();
    EXPECT_EQ(sim_status()->init_calls, 0);
    EXPECT_NE(open_screen(), nullptr);
}

TEST_F(Video, the_call_log_holds_start_up_and_shutdown_calls)
{
    const std::string path = test_scratch_dir() + "/sdl.txt";
    ASSERT_TRUE(sim_set_call_log(path.c_str()));
    // Only start-up and shutdown calls are logged, each with its result: the flags appear in hex
    // as open_screen passes them, a failed mode shows as null, and the per-frame SDL_PollEvent is
    // left out.
    sim_fail_video("no mode");
    open_screen();
    SDL_GetError();
    SDL_Event event;
    SDL_PollEvent(&event);  // per-frame calls stay out
    SDL_Quit();
    EXPECT_EQ(test_read_text(path),
              "SDL_Init(0x21) = 0\n"
              "SDL_SetVideoMode(320, 240, 16, 0x80000000) = null\n"
              "SDL_GetError() = \"no mode\"\n"
              "SDL_Quit()\n");
}

}  // namespace
