// game_calls_test.cpp -- the round loop, the HUD and the round-end show called directly, in this
// process, on the simulated platform and the scenario data folder: what the menu never asks for
// (a computer-driven fighter 1, a show of 0 frames, points outside 0..4) and what only the process
// itself can see (key_state, round_watch).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "app/game.h"
#include "game/computer_opponent.h"
#include "game/match_flow.h"
#include "render/draw.h"
#include "scenario_run.h"
#include "sim.h"

namespace fs = std::filesystem;

namespace {

// Start-up runs once per process: everything it loads lives until exit.
void start_game_once()
{
    static bool started = false;
    if (started)
        return;
    const std::string dir =
        std::string(KUVARO_BIN_DIR) + "/test-scratch/GameCalls-" + std::to_string(getpid());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ScenarioData data;
    data.extra_moves.push_back(attack_move(1, 10));
    ASSERT_TRUE(scenario_write_data(dir, data));
    fs::current_path(dir);
    sim_reset();
    sim_set_no_sound(true);
    game_init();
    started = true;
}

// A play-area pixel of the drawn (not yet presented) screen.
Rgb screen_pixel(int x, int y)
{
    const auto* row = static_cast<const uint8_t*>(screen->pixels) + (y + 24) * screen->pitch;
    const uint16_t p = reinterpret_cast<const uint16_t*>(row)[x + 32];
    const int r = p >> 11, g = (p >> 5) & 63, b = p & 31;
    return {r << 3 | r >> 2, g << 2 | g >> 4, b << 3 | b >> 2};
}

class GameCalls : public testing::Test {
protected:
    void SetUp() override
    {
        start_game_once();
        computer_idle = true;  // these tests hold the round's own rules, apart from the computer's play
        current_background = pack_find_frame(&background_pack, 1, 0);
        fighter_reset(&fighter1, 1);
        fighter_reset(&fighter2, 2);
    }
    void queue_key(uint32_t after_ms, bool down, SDLKey sym)
    {
        ASSERT_TRUE(sim_queue_key(sim_now() + after_ms, down, sym));
    }
};

TEST_F(GameCalls, round_end_show_plays_at_least_one_frame)
{
    const struct {
        int32_t frames;
        int presents;
    } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {5, 5}};
    for (const auto& c : cases) {
        const int before = sim_status()->present_count;
        round_end_show(c.frames);
        EXPECT_EQ(sim_status()->present_count - before, c.presents) << "round_end_show(" << c.frames << ")";
        EXPECT_EQ(round_watch.mode, WATCH_NONE);
    }
}

TEST_F(GameCalls, hud_shows_no_icons_for_points_outside_0_to_3)
{
    const SpriteFrame* background = pack_frame(&background_pack, 1, 0);
    for (int32_t points : {4, 5, -1, 1000}) {
        fighter1.points = points;
        fighter2.points = points;
        draw_sprite(0, 0, background, background->colour_map, screen->pixels, 0);
        hud_draw();
        for (int x : {15 + 2, 35 + 2, 220 + 2, 240 + 2})
            EXPECT_TRUE(same_colour(screen_pixel(x, 32), BACKGROUND_COLOURS[0]))
                << "points " << points << ", x " << x << ": " << colour_text(screen_pixel(x, 32));
    }
}

struct Drivers {
    const char* name;
    bool cpu1, cpu2;
};

void PrintTo(const Drivers& c, std::ostream* out)
{
    *out << c.name;
}

class GameCallsDrivers : public GameCalls, public testing::WithParamInterface<Drivers> {};

// D walks fighter 1 forward and keypad 4 walks fighter 2 (facing left) forward: input 1 each.
// A computer-driven fighter, kept idle, keeps the input it had.
TEST_P(GameCallsDrivers, keys_reach_only_keyboard_driven_fighters)
{
    const Drivers& c = GetParam();
    fighter1.input = 0;
    fighter2.input = 0;
    queue_key(5, true, SDLK_d);
    queue_key(5, true, SDLK_KP4);
    queue_key(60, true, SDLK_ESCAPE);
    EXPECT_EQ(round_run(c.cpu1, c.cpu2), ROUND_QUIT);
    EXPECT_EQ(fighter1.input, c.cpu1 ? 0 : INPUT_FORWARD);
    EXPECT_EQ(fighter2.input, c.cpu2 ? 0 : INPUT_FORWARD);
}

INSTANTIATE_TEST_SUITE_P(Round, GameCallsDrivers,
                         testing::Values(Drivers{"both_players", false, false},
                                         Drivers{"computer_fighter_2", false, true},
                                         Drivers{"computer_fighter_1", true, false},
                                         Drivers{"both_computer", true, true}),
                         [](const testing::TestParamInfo<Drivers>& info) { return std::string(info.param.name); });

TEST_F(GameCalls, round_start_clears_key_state_and_keys_outside_the_table_change_nothing)
{
    key_state[17] = 1;  // W, held from before the round
    // Platform codes with no set-1 code in 0..127, as extended keys may report.
    for (uint8_t scancode : {uint8_t{200}, uint8_t{255}, uint8_t{3}}) {
        SDL_Event event{};
        event.key.type = SDL_KEYDOWN;
        event.key.state = SDL_PRESSED;
        event.key.keysym.scancode = scancode;
        event.key.keysym.sym = SDLK_UNKNOWN;
        ASSERT_TRUE(sim_queue_event(sim_now() + 5, event));
    }
    queue_key(60, true, SDLK_ESCAPE);
    queue_key(60, false, SDLK_ESCAPE);
    EXPECT_EQ(round_run(false, false), ROUND_QUIT);
    const int escape = key_code_from_platform(keyboard_key_by_sym(SDLK_ESCAPE)->scancode);
    for (int code = 0; code < KEY_STATE_SIZE; code++)
        EXPECT_EQ(key_state[code], 0) << "code " << code << (code == escape ? " (Escape)" : "");
}

TEST_F(GameCalls, round_watch_follows_the_round)
{
    const RoundWatch before = round_watch;
    queue_key(5, true, SDLK_1);  // a full hit in the first frame: the pause starts at once
    queue_key(30, false, SDLK_1);
    queue_key(5 * 17, true, SDLK_ESCAPE);
    EXPECT_EQ(round_run(false, false), ROUND_QUIT);
    const int32_t frames = round_watch.round_frame - before.round_frame;
    EXPECT_GE(frames, 4);
    EXPECT_LE(frames, 6);
    EXPECT_EQ(round_watch.pause, HIT_PAUSE_FRAMES - (frames - 1));
    EXPECT_EQ(round_watch.mode, WATCH_NONE);
    EXPECT_EQ(round_watch.rounds_ended, before.rounds_ended + 1);
    EXPECT_EQ(round_watch.last_result, ROUND_QUIT);
}

}  // namespace
