// Drawing a fighter: mirroring by facing and by the step's own flags, transparency, the frame's own
// colour map, and the pending turn that a turn step played backwards leaves.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "fighter/fighter.h"
#include "render/screen.h"
#include "test_character.h"

namespace {

constexpr int32_t SCREEN_W = 32;
constexpr int32_t SCREEN_H = 8;
constexpr uint16_t UNTOUCHED = 0xEEEE;

// A small screen with the play area at its corner; the geometry is put back afterwards.
struct SmallScreen {
    ScreenGeometry saved = screen_geometry;
    std::vector<uint16_t> pixels = std::vector<uint16_t>(SCREEN_W * SCREEN_H, UNTOUCHED);
    SmallScreen()
    {
        screen_set_size(SCREEN_W, SCREEN_H, SCREEN_W * 2);
        screen_set_clip(0, 0, SCREEN_W - 1, SCREEN_H - 1);
        screen_set_origin(0, 0);
    }
    ~SmallScreen() { screen_geometry = saved; }
    uint16_t at(int32_t x, int32_t y) const { return pixels[y * SCREEN_W + x]; }
};

TEST(FighterDraw, FacingXorStepFlagsMirrorsTransparentlyWithTheFramesOwnColours)
{
    struct Case {
        const char* name;
        uint8_t facing;
        uint32_t draw_flags;
        std::array<uint16_t, 5> columns_8_to_12;
    };
    // The frame is three pixels wide, indexes 0, 2, 3, hot spot on its first column, drawn at x 10.
    const uint16_t two = 0x1002;
    const uint16_t three = 0x1003;
    const uint16_t none = UNTOUCHED;
    const Case cases[] = {
        {"facing_right", 0, 0, {none, none, none, two, three}},
        {"facing_left_is_mirrored", 1, 0, {three, two, none, none, none}},
        {"step_flag_mirrors_facing_right", 0, 1, {three, two, none, none, none}},
        {"step_flag_undoes_facing_left", 1, 1, {none, none, none, two, three}},
        {"vertical_flip_keeps_facing_mirror", 1, 2, {three, two, none, none, none}},
        {"step_transparency_bit_changes_nothing", 0, 0x100, {none, none, none, two, three}},
        {"low_byte_above_3_draws_nothing", 0, 4, {none, none, none, none, none}},
    };
    for (const Case& c : cases) {
        SmallScreen screen;
        TestFighter t;
        uint8_t indexes[3] = {0, 2, 3};
        ColourMap own{};
        for (uint32_t i = 0; i < 256; i++)
            own.slots[i] = 0x1000 + i;
        t->frame->width = 3;
        t->frame->pixels = indexes;
        t->frame->colour_map = &own;  // not the pack's map, which is all zero here
        t->step->draw_flags = c.draw_flags;
        t->facing = c.facing;
        t->x = 10;
        t->y = 4;
        fighter_draw(t.get(), screen.pixels.data());
        for (int32_t col = 8; col <= 12; col++)
            EXPECT_EQ(screen.at(col, 4), c.columns_8_to_12[col - 8]) << c.name << ", column " << col;
        EXPECT_EQ(screen.at(10, 3), UNTOUCHED) << c.name;
    }
}

TEST(FighterDraw, TurnStepPlayedBackwardsLeavesATurnPending)
{
    struct Case {
        const char* name;
        uint32_t flags;
        int32_t direction;
        uint8_t expected_pending;
    };
    const Case cases[] = {
        {"turn_step_backwards", STEP_TURN, -1, 1},
        {"turn_step_forwards", STEP_TURN, 1, 0},
        {"plain_step_backwards", 0, -1, 0},
    };
    for (const Case& c : cases) {
        SmallScreen screen;
        TestFighter t({{50, {{.duration = -1, .flags = c.flags}}}});
        t.place(50);
        t->direction = c.direction;
        fighter_draw(t.get(), screen.pixels.data());
        EXPECT_EQ(t->turn_pending, c.expected_pending) << c.name;
    }
}

}  // namespace
