// fighter_input_test.cpp -- key bindings, platform key codes, input bits mirrored by facing, belts.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "fighter/fighter.h"
#include "render/screen.h"
#include "sim.h"
#include "../data/data_fixtures.h"

namespace {

// Set-1 codes of fighter 1's keys, by name.
constexpr uint8_t Q = 16, W = 17, E = 18, A = 30, D = 32, Z = 44, X = 45, C = 46, ATTACK = 2;

// input_for copies fighter1 for its bindings, so the global stays untouched. input is preset to
// 0xFF and the nothing_held case expects 0, which shows fighter_read_keys rewrites every bit
// instead of OR-ing into it.
uint8_t input_for(uint8_t facing, std::initializer_list<uint8_t> held)
{
    uint8_t key_state[KEY_STATE_SIZE] = {};
    for (uint8_t code : held)
        key_state[code] = 0x80;  // any nonzero entry counts as held
    Fighter fighter = fighter1;
    fighter.facing = facing;
    fighter.input = 0xFF;
    fighter_read_keys(&fighter, key_state);
    return fighter.input;
}

TEST(FighterKeys, InputBitsMirroredByFacing)
{
    struct Case {
        const char* name;
        uint8_t facing;
        std::initializer_list<uint8_t> held;
        uint8_t input;
    };
    // From these cases, the bits are: forward 1, back 2, up 4, down 8, attack 16. D is forward
    // facing right but back facing left. When facing left, both horizontals together clear, so Q+E
    // gives 4 (facing left) against 7 (facing right), and A+D gives 0 against 3. Z, X, C together
    // give 8|2|1 = 11.
    const Case cases[] = {
        {"nothing_held", 0, {}, 0},
        {"right_and_left_facing_right", 0, {A, D}, 3},
        {"right_and_left_facing_left_cancel", 1, {A, D}, 0},
        {"left_facing_left_is_forward", 1, {A}, 1},
        {"right_facing_left_is_back", 1, {D}, 2},
        {"q_facing_left", 1, {Q}, 5},
        {"e_facing_left", 1, {E}, 6},
        {"q_facing_right", 0, {Q}, 6},
        {"back_and_attack_facing_left", 1, {D, ATTACK}, 18},
        {"up_and_right_combine", 0, {W, D}, 5},
        {"right_and_attack", 0, {D, ATTACK}, 17},
        {"q_and_e_facing_right", 0, {Q, E}, 7},
        {"q_and_e_facing_left", 1, {Q, E}, 4},
        {"down_keys", 0, {Z, X, C}, 11},
        {"up_alone_not_mirrored", 1, {W}, 4},
        {"attack_alone_not_mirrored", 1, {ATTACK}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(input_for(c.facing, c.held), c.input);
    }
}

TEST(FighterKeys, FixedBindingsAndChannels)
{
    // These are the Q, W, E, A, D, Z, X, C, attack constants in slot order. Fighter 2 uses the
    // keypad block and right shift.
    const uint8_t keys1[KEY_SLOTS] = {16, 17, 18, 30, 32, 44, 45, 46, 2};
    const uint8_t keys2[KEY_SLOTS] = {71, 72, 73, 75, 77, 79, 80, 81, 54};
    EXPECT_EQ(0, std::memcmp(fighter1.keys, keys1, KEY_SLOTS));
    EXPECT_EQ(0, std::memcmp(fighter2.keys, keys2, KEY_SLOTS));
    EXPECT_EQ(fighter1.step_channel, 1);
    EXPECT_EQ(fighter1.hit_channel, 2);
    EXPECT_EQ(fighter2.step_channel, 3);
    EXPECT_EQ(fighter2.hit_channel, 4);
    EXPECT_EQ(fighter1.input, 0);
    EXPECT_EQ(fighter2.turn_pending, 0);
}

TEST(FighterKeys, SecondFighterReadsTheKeypad)
{
    uint8_t key_state[KEY_STATE_SIZE] = {};
    key_state[73] = 1;  // keypad 9: up + right
    key_state[54] = 1;  // right shift
    Fighter fighter = fighter2;
    // Facing left, keypad 9's right half counts as back. The expected value is therefore up 4,
    // back 2 and attack 16, which is 22.
    fighter.facing = 1;
    fighter_read_keys(&fighter, key_state);
    EXPECT_EQ(fighter.input, 4 + 2 + 16);
}

TEST(FighterKeys, PlatformCodesAreSetOnePlusEight)
{
    struct Case {
        uint8_t platform;
        int32_t code;
    };
    // Every bound key, then the edges.
    const Case cases[] = {
        {24, 16}, {25, 17}, {26, 18}, {38, 30}, {40, 32}, {52, 44}, {53, 45}, {54, 46}, {10, 2},
        {79, 71}, {80, 72}, {81, 73}, {83, 75}, {85, 77}, {87, 79}, {88, 80}, {89, 81}, {62, 54},
        {9, 1},   {8, 0},   {7, -1},  {0, -1},  {135, 127}, {136, -1}, {255, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(key_code_from_platform(c.platform), c.code) << int(c.platform);
}

TEST(FighterBelt, OnlySlot239OfThePackMapChanges)
{
    // The format must be set before loading, so the expected SDL_MapRGB values use the same format
    // the fighter maps with.
    screen_format = sim_screen_format();
    const std::vector<uint8_t> bytes = character_write(fixture_character());
    auto loaded = read_character(bytes);
    ASSERT_TRUE(loaded->ok) << loaded->error.text;
    Fighter& fighter = loaded->fighter;
    // Frame 2 of the fixture carries its own colour map. Asserting that it differs from the pack
    // map lets the loop prove the belt leaves frame-owned maps alone.
    const SpriteFrame* own = table_get<SpriteFrame>(fighter.pack.frames, 2);
    ASSERT_NE(own->colour_map, &fighter.pack.colour_map);
    const ColourMap pack_before = fighter.pack.colour_map;
    const ColourMap own_before = *own->colour_map;
    // For each belt, only BELT_SLOT of the pack map may differ from the snapshot; all other 255
    // slots and the frame's own map must be unchanged.
    for (int32_t belt = 0; belt <= BELT_MAX; belt++) {
        SCOPED_TRACE(belt);
        fighter_apply_belt_colour(&fighter, belt);
        const BeltColour& colour = belt_colours[belt];
        EXPECT_EQ(fighter.pack.colour_map.slots[BELT_SLOT],
                  SDL_MapRGB(screen_format, colour.red, colour.green, colour.blue));
        for (int32_t i = 0; i < 256; i++)
            if (i != BELT_SLOT) {
                ASSERT_EQ(fighter.pack.colour_map.slots[i], pack_before.slots[i]) << i;
            }
        EXPECT_EQ(0, std::memcmp(own->colour_map, &own_before, sizeof own_before));
    }
    // Belt 6's table entry is {0, 0, 0}. Applying it after BELT_MAX shows the slot is overwritten
    // each time rather than kept.
    fighter_apply_belt_colour(&fighter, 6);
    EXPECT_EQ(fighter.pack.colour_map.slots[BELT_SLOT], SDL_MapRGB(screen_format, 0, 0, 0));
}

TEST(FighterBelt, ColoursFromGreyToRed)
{
    // There are eight entries, grey at index 0 through the reddish one at index 7.
    const BeltColour want[8] = {{128, 128, 128}, {227, 227, 0}, {240, 155, 0}, {0, 128, 0},
                                {0, 0, 128},     {128, 64, 0},  {0, 0, 0},     {180, 0, 0}};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(belt_colours[i].red, want[i].red) << i;
        EXPECT_EQ(belt_colours[i].green, want[i].green) << i;
        EXPECT_EQ(belt_colours[i].blue, want[i].blue) << i;
    }
}

}  // namespace
