// events_test.cpp -- the scripted keyboard: events come when the clock reaches them, in order,
// with the symbols, names and X keycodes a Linux PC keyboard reports.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sim.h"

namespace {

// Resetting empties the event queue and puts the clock back to zero, so queued times are measured
// from the start.
struct Events : testing::Test {
    void SetUp() override { sim_reset(); }
};

// Polls until an event arrives (or gives up), returning it.
SDL_Event next_event()
{
    // Each poll can move the clock forward, so repeated polls reach an event queued for later;
    // after 100000 empty polls it records a failure and returns a zeroed event.
    SDL_Event event{};
    for (int i = 0; i < 100000; i++)
        if (SDL_PollEvent(&event))
            return event;
    ADD_FAILURE() << "no event came";
    return event;
}

TEST_F(Events, a_timed_event_waits_for_its_time)
{
    // Polls return nothing while the clock is below 39 ms; the next poll moves the clock to 40 ms
    // and delivers the press, which carries 24, the X keycode the game_keys table gives for q.
    ASSERT_TRUE(sim_queue_key(40, true, SDLK_q));
    SDL_Event event{};
    while (sim_now() < 39)
        ASSERT_EQ(SDL_PollEvent(&event), 0);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(sim_now(), 40u);
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    EXPECT_EQ(event.key.state, SDL_PRESSED);
    EXPECT_EQ(event.key.keysym.sym, SDLK_q);
    EXPECT_EQ(event.key.keysym.scancode, 24);
}

TEST_F(Events, come_in_time_order_and_equal_times_in_queue_order)
{
    // Events are delivered by time, and events with equal times keep the order they were queued
    // in: escape, queued at the current time, comes first, then both a events at 10 ms, then both
    // c events at 30 ms.
    sim_queue_key(30, true, SDLK_c);
    sim_queue_key(10, true, SDLK_a);
    sim_queue_key(30, false, SDLK_c);
    sim_queue_key(10, false, SDLK_a);
    sim_queue_key(sim_now(), true, SDLK_ESCAPE);
    const std::pair<SDLKey, Uint8> expected[] = {{SDLK_ESCAPE, SDL_KEYDOWN},
                                                 {SDLK_a, SDL_KEYDOWN},
                                                 {SDLK_a, SDL_KEYUP},
                                                 {SDLK_c, SDL_KEYDOWN},
                                                 {SDLK_c, SDL_KEYUP}};
    for (const auto& [sym, type] : expected) {
        const SDL_Event event = next_event();
        EXPECT_EQ(event.key.keysym.sym, sym);
        EXPECT_EQ(event.type, type);
    }
    EXPECT_EQ(sim_queue_length(), 0);
}

TEST_F(Events, events_that_fell_due_long_ago_all_wait_for_the_next_poll)
{
    // Events whose times passed while nobody polled are not lost or merged: each later poll
    // delivers one of them, in order.
    sim_queue_key(5, true, SDLK_1);
    sim_queue_key(6, false, SDLK_1);
    sim_advance(1000);  // a jingle: nobody polls
    SDL_Event event{};
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_KEYDOWN);
    ASSERT_EQ(SDL_PollEvent(&event), 1);
    EXPECT_EQ(event.type, SDL_KEYUP);
    EXPECT_EQ(SDL_PollEvent(&event), 0);
}

TEST_F(Events, other_events_pass_through_unchanged)
{
    // A queued event that is not a key press comes back with its fields as given.
    SDL_Event mouse{};
    mouse.type = SDL_MOUSEBUTTONDOWN;
    mouse.button.button = SDL_BUTTON_LEFT;
    mouse.button.x = 17;
    ASSERT_TRUE(sim_queue_event(sim_now(), mouse));
    const SDL_Event event = next_event();
    EXPECT_EQ(event.type, SDL_MOUSEBUTTONDOWN);
    EXPECT_EQ(event.button.x, 17);
}

TEST_F(Events, a_null_event_only_asks_whether_one_is_waiting)
{
    sim_queue_key(sim_now(), true, SDLK_4);
    // A null pointer only reports that an event is waiting, and leaves it in the queue.
    EXPECT_EQ(SDL_PollEvent(nullptr), 1);
    EXPECT_EQ(sim_queue_length(), 1);
}

TEST_F(Events, a_full_queue_refuses_more)
{
    // The queue holds exactly SIM_QUEUE_SIZE events; one more is refused, and the length stays the
    // same.
    for (int i = 0; i < SIM_QUEUE_SIZE; i++)
        ASSERT_TRUE(sim_queue_key(0, true, SDLK_a));
    EXPECT_FALSE(sim_queue_key(0, true, SDLK_a));
    EXPECT_EQ(sim_queue_length(), SIM_QUEUE_SIZE);
}

TEST_F(Events, a_symbol_the_keyboard_lacks_is_refused)
{
    // SDL has a name for euro (see the name test below), but this keyboard has no such key, so the
    // event is refused.
    EXPECT_FALSE(sim_queue_key(0, true, SDLK_EURO));
    EXPECT_EQ(sim_queue_length(), 0);
}

TEST_F(Events, reset_empties_the_queue)
{
    sim_queue_key(0, true, SDLK_a);
    sim_reset();
    EXPECT_EQ(sim_queue_length(), 0);
    SDL_Event event{};
    EXPECT_EQ(SDL_PollEvent(&event), 0);
}

// Every key the game binds or looks at, with the X keycode a Linux X11 keyboard reports.
struct GameKey {
    const char* name;
    SDLKey sym;
    int scancode;
    const char* code;  // what a browser's KeyboardEvent.code calls it, whatever NumLock says
};
// Keypad keys are named in brackets, as SDL names them, and are kept apart from the digit row by
// name, symbol, keycode and browser code.
const GameKey game_keys[] = {
    {"q", SDLK_q, 24, "KeyQ"},          {"w", SDLK_w, 25, "KeyW"},
    {"e", SDLK_e, 26, "KeyE"},          {"a", SDLK_a, 38, "KeyA"},
    {"d", SDLK_d, 40, "KeyD"},          {"z", SDLK_z, 52, "KeyZ"},
    {"x", SDLK_x, 53, "KeyX"},          {"c", SDLK_c, 54, "KeyC"},
    {"1", SDLK_1, 10, "Digit1"},        {"2", SDLK_2, 11, "Digit2"},
    {"3", SDLK_3, 12, "Digit3"},        {"4", SDLK_4, 13, "Digit4"},
    {"[1]", SDLK_KP1, 87, "Numpad1"},   {"[2]", SDLK_KP2, 88, "Numpad2"},
    {"[3]", SDLK_KP3, 89, "Numpad3"},   {"[4]", SDLK_KP4, 83, "Numpad4"},
    {"[5]", SDLK_KP5, 84, "Numpad5"},   {"[6]", SDLK_KP6, 85, "Numpad6"},
    {"[7]", SDLK_KP7, 79, "Numpad7"},   {"[8]", SDLK_KP8, 80, "Numpad8"},
    {"[9]", SDLK_KP9, 81, "Numpad9"},   {"right shift", SDLK_RSHIFT, 62, "ShiftRight"},
    {"escape", SDLK_ESCAPE, 9, "Escape"},
};

// Looking a key up by name, by symbol or by browser code must give the same table entry, and a
// scripted release of the key must carry that entry's keycode and symbol.
TEST_F(Events, game_keys_have_their_names_symbols_and_keycodes)
{
    for (const GameKey& want : game_keys) {
        SCOPED_TRACE(want.name);
        const KeyboardKey* key = keyboard_key_by_name(want.name);
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(key->sym, want.sym);
        EXPECT_EQ(key->scancode, want.scancode);
        EXPECT_EQ(keyboard_key_by_sym(want.sym), key);
        EXPECT_EQ(keyboard_key_by_code(want.code), key);
        EXPECT_STREQ(SDL_GetKeyName(want.sym), want.name);
        ASSERT_TRUE(sim_queue_key(sim_now(), false, want.sym));
        const SDL_Event event = next_event();
        EXPECT_EQ(event.type, SDL_KEYUP);
        EXPECT_EQ(event.key.keysym.scancode, want.scancode);
        EXPECT_EQ(event.key.keysym.sym, want.sym);
    }
}

// Across the whole keyboard, no keycode, symbol or browser code is used twice, every keycode is at
// least 8, and every name is SDL's name for its symbol.
TEST_F(Events, every_keyboard_key_has_one_code_and_its_sdl_name)
{
    int count = 0;
    const KeyboardKey* keys = keyboard_keys(&count);
    ASSERT_GT(count, 100);
    std::set<int> codes;
    std::set<int> syms;
    std::set<std::string> browser_codes;
    bool beyond_127 = false;
    for (int i = 0; i < count; i++) {
        SCOPED_TRACE(keys[i].name);
        EXPECT_TRUE(codes.insert(keys[i].scancode).second) << "keycode used twice";
        EXPECT_TRUE(syms.insert(keys[i].sym).second) << "symbol used twice";
        EXPECT_GE(keys[i].scancode, 8);
        EXPECT_STREQ(SDL_GetKeyName(keys[i].sym), keys[i].name);
        EXPECT_EQ(keyboard_key_by_name(keys[i].name), &keys[i]);
        EXPECT_TRUE(browser_codes.insert(keys[i].code).second) << "browser code used twice";
        EXPECT_EQ(keyboard_key_by_code(keys[i].code), &keys[i]);
        beyond_127 |= keys[i].scancode >= 128;
    }
    // The Windows and menu keys report codes the round's 128-entry key table cannot hold.
    EXPECT_TRUE(beyond_127);
}

TEST_F(Events, key_names_follow_sdl_and_ignore_case_when_looked_up)
{
    // Symbols without a name, including one past SDLK_LAST, come back as "unknown key", as
    // SDLK_UNKNOWN does.
    const std::pair<SDLKey, const char*> names[] = {
        {SDLK_LEFT, "left"}, {SDLK_SPACE, "space"}, {SDLK_PAGEUP, "page up"}, {SDLK_KP_ENTER, "enter"},
        {SDLK_RETURN, "return"}, {SDLK_LSUPER, "left super"}, {SDLK_WORLD_0, "world 0"},
        {SDLK_WORLD_95, "world 95"}, {SDLK_EURO, "euro"}, {SDLK_UNKNOWN, "unknown key"},
        {static_cast<SDLKey>(SDLK_LAST + 5), "unknown key"},
    };
    for (const auto& [sym, name] : names)
        EXPECT_STREQ(SDL_GetKeyName(sym), name);
    // Name lookup ignores case but not spacing: a doubled space, an empty name and a null name all
    // find no key.
    EXPECT_EQ(keyboard_key_by_name("Right Shift"), keyboard_key_by_sym(SDLK_RSHIFT));
    EXPECT_EQ(keyboard_key_by_name("ESCAPE"), keyboard_key_by_sym(SDLK_ESCAPE));
    EXPECT_EQ(keyboard_key_by_name("right  shift"), nullptr);
    EXPECT_EQ(keyboard_key_by_name(""), nullptr);
    EXPECT_EQ(keyboard_key_by_name(nullptr), nullptr);
    // Browser codes are exact, and a key this keyboard lacks is none of its keys.
    EXPECT_EQ(keyboard_key_by_code("keyq"), nullptr);
    EXPECT_EQ(keyboard_key_by_code("IntlBackslash"), nullptr);
    EXPECT_EQ(keyboard_key_by_code(""), nullptr);
    EXPECT_EQ(keyboard_key_by_code(nullptr), nullptr);
}

}  // namespace
