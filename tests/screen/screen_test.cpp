// Play-area geometry setters and colour-map builders.
#include <gtest/gtest.h>

#include "render/screen.h"
#include "sim.h"

namespace {

// Value-initialises the shared geometry so the clip rectangle, origin and size start at zero; the
// tests below that check stored values call it first, because screen_geometry is a global that
// outlives each test.
void reset_geometry()
{
    screen_geometry = {};
}

struct Rect {
    int32_t left, top, right, bottom;
};

// Gathers the four stored clip edges into one Rect, so expect_clip can compare them against a
// case.
Rect stored_clip()
{
    const ScreenGeometry& g = screen_geometry;
    return {g.clip_left, g.clip_top, g.clip_right, g.clip_bottom};
}

// Compares edge by edge, so a failure names the edge that differs rather than just reporting that
// the rectangle is wrong.
void expect_clip(Rect expected)
{
    Rect r = stored_clip();
    EXPECT_EQ(r.left, expected.left);
    EXPECT_EQ(r.top, expected.top);
    EXPECT_EQ(r.right, expected.right);
    EXPECT_EQ(r.bottom, expected.bottom);
}

// Clamping only limits each edge to the screen, and never reorders the edges: on a 320x240 screen,
// (-5, -5, 400, 300) becomes (0, 0, 319, 239), an in-range rectangle is kept as asked, and (10,
// 10, 5, 5) stays inverted.
TEST(ScreenGeometry, ClipIsClampedToTheScreenOnly)
{
    struct Case {
        Rect asked, stored;
    } cases[] = {
        {{-5, -5, 400, 300}, {0, 0, 319, 239}},
        {{0, 0, 255, 191}, {0, 0, 255, 191}},
        {{10, 10, 5, 5}, {10, 10, 5, 5}},  // inverted stays inverted: nothing is drawn
    };
    for (const Case& c : cases) {
        reset_geometry();
        screen_set_size(320, 240, 640);
        screen_set_clip(c.asked.left, c.asked.top, c.asked.right, c.asked.bottom);
        expect_clip(c.stored);
    }
}

TEST(ScreenGeometry, NewSizeClampsTheStoredRectangleAgain)
{
    reset_geometry();
    screen_set_size(320, 240, 640);
    screen_set_clip(0, 0, 255, 191);
    // Setting the size clamps the rectangle already stored, not only later screen_set_clip calls:
    // 255 and 191 become 199 and 99 on a 200x100 screen, and the third argument is what
    // screen_pitch holds.
    screen_set_size(200, 100, 400);
    expect_clip({0, 0, 199, 99});
    EXPECT_EQ(screen_geometry.screen_pitch, 400);
}

TEST(ScreenGeometry, StartUpOrderLeavesTheRectangleEmptyUntilTheClipIsSet)
{
    reset_geometry();
    // Setting the size alone leaves the zeroed rectangle from reset_geometry.
    screen_set_size(320, 240, 640);
    expect_clip({0, 0, 0, 0});
}

TEST(ScreenGeometry, OriginIsStoredWithoutClamping)
{
    screen_set_origin(-10, 500);
    EXPECT_EQ(screen_geometry.origin_x, -10);
    EXPECT_EQ(screen_geometry.origin_y, 500);
}

// Packs a colour through the simulated screen format, the same format the map builders are given,
// so the expected slot values match their packing.
uint32_t rgb(uint8_t r, uint8_t g, uint8_t b)
{
    return SDL_MapRGB(sim_screen_format(), r, g, b);
}

TEST(ColourMap, HalfBrightnessTruncatesEachComponent)
{
    // 768 bytes hold 256 entries of three components; only the first three entries are set, and
    // the rest stay zero.
    uint8_t palette[768] = {};
    const uint8_t entries[][3] = {{255, 235, 101}, {1, 1, 1}, {254, 3, 128}};
    for (int i = 0; i < 3; i++)
        for (int c = 0; c < 3; c++)
            palette[i * 3 + c] = entries[i][c];
    ColourMap map;
    // At scale 0.5 each component is truncated, not rounded: 255 gives 127, 235 gives 117, 101
    // gives 50, 1 gives 0, 3 gives 1 and 128 gives 64.
    colour_map_from_palette_scaled(palette, &map, sim_screen_format(), 0.5f);
    EXPECT_EQ(map.slots[0], rgb(127, 117, 50));
    EXPECT_EQ(map.slots[1], rgb(0, 0, 0));
    EXPECT_EQ(map.slots[2], rgb(127, 1, 64));
    // The unscaled builder overwrites the same map with the full palette values.
    colour_map_from_palette(palette, &map, sim_screen_format());
    EXPECT_EQ(map.slots[0], rgb(255, 235, 101));
}

TEST(ColourMap, FillPutsOneColourInEverySlot)
{
    ColourMap map;
    colour_map_fill(255, 235, 101, &map, sim_screen_format());
    for (uint32_t slot : map.slots)
        EXPECT_EQ(slot, rgb(255, 235, 101));
}

}  // namespace
