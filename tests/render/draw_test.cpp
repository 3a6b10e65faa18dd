// draw_test.cpp -- draw_sprite against a plain reference: where each source pixel lands, that exactly
// the clip rectangle is written, and that index 0 is skipped when transparent.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "render/draw.h"
#include "render/draw_walk.h"
#include "render/screen.h"

namespace {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr int PITCH = SCREEN_W * 2 + 8;  // a pitch wider than the row, as surfaces may have
constexpr int GUARD_ROWS = 4;            // rows of guard band before and after the screen
constexpr uint16_t UNTOUCHED = 0xDEAD;   // no slot of the test map stores this

struct Geometry {
    int32_t clip_left, clip_top, clip_right, clip_bottom, origin_x, origin_y;
};
constexpr Geometry GAME = {0, 0, 255, 191, 32, 24};

// A 320x240 screen inside a guard band; every pixel starts as UNTOUCHED.
struct Screen {
    std::vector<uint16_t> memory = std::vector<uint16_t>((SCREEN_H + 2 * GUARD_ROWS) * PITCH / 2, UNTOUCHED);
    void* pixels() { return memory.data() + GUARD_ROWS * PITCH / 2; }
    uint16_t& at(int sx, int sy) { return memory[(GUARD_ROWS + sy) * PITCH / 2 + sx]; }
    void reset() { std::fill(memory.begin(), memory.end(), UNTOUCHED); }
};

void set_geometry(const Geometry& g)
{
    screen_set_size(SCREEN_W, SCREEN_H, PITCH);
    screen_set_clip(g.clip_left, g.clip_top, g.clip_right, g.clip_bottom);
    screen_set_origin(g.origin_x, g.origin_y);
}

// Every slot different, with high bits set that must not reach the 16-bit screen.
ColourMap test_map()
{
    ColourMap map;
    for (uint32_t i = 0; i < 256; i++)
        map.slots[i] = 0xA5A50000u | (0x1000u + i * 3u);
    return map;
}

// A frame of runs of zeros and non-zeros of many lengths (1 to 19), so that rows hold words that are
// all transparent, all solid and mixed, with run changes at every position within a word.
struct TestFrame {
    SpriteFrame frame{};
    std::vector<uint8_t> pixels;
};

TestFrame make_frame(int32_t w, int32_t h, int32_t hot_x, int32_t hot_y, uint32_t seed = 1)
{
    TestFrame t;
    t.pixels.resize(static_cast<size_t>(w) * h);
    uint32_t state = seed;
    bool solid = false;
    int run = 0;
    for (uint8_t& p : t.pixels) {
        if (run == 0) {
            state = state * 1103515245u + 12345u;
            run = 1 + static_cast<int>((state >> 16) % 19);
            solid = !solid;
        }
        run--;
        state = state * 1103515245u + 12345u;
        p = solid ? static_cast<uint8_t>(1 + (state >> 16) % 255) : 0;
    }
    t.frame.width = w;
    t.frame.height = h;
    t.frame.hot_x = hot_x;
    t.frame.hot_y = hot_y;
    t.frame.pixels = t.pixels.empty() ? nullptr : t.pixels.data();
    return t;
}

// The rule every routine must follow, pixel by pixel: source (c, r) lands on (left0 + c', top0 + r'),
// mirrored columns and rows counted from the far side, written only inside the clip rectangle.
void reference_draw(Screen& s, int32_t x, int32_t y, const SpriteFrame& f, const ColourMap& map, int32_t flags)
{
    int32_t routine = flags & 0xFF;
    if (routine > 3)
        return;
    bool mh = routine & 1, mv = routine & 2, transparent = flags & 0x100;
    int32_t left0 = mh ? x + f.hot_x - f.width + 1 : x - f.hot_x;
    int32_t top0 = mv ? y + f.hot_y - f.height + 1 : y - f.hot_y;
    const ScreenGeometry& g = screen_geometry;
    for (int32_t r = 0; r < f.height; r++)
        for (int32_t c = 0; c < f.width; c++) {
            uint8_t index = f.pixels[r * f.width + c];
            int32_t px = left0 + (mh ? f.width - 1 - c : c);
            int32_t py = top0 + (mv ? f.height - 1 - r : r);
            if ((transparent && index == 0) || px < g.clip_left || px > g.clip_right || py < g.clip_top ||
                py > g.clip_bottom)
                continue;
            s.at(px + g.origin_x, py + g.origin_y) = static_cast<uint16_t>(map.slots[index]);
        }
}

Screen reference_draw(int32_t x, int32_t y, const SpriteFrame& f, const ColourMap& map, int32_t flags)
{
    Screen s;
    reference_draw(s, x, y, f, map, flags);
    return s;
}

// The row walkers every picture is held to: the portable ones always, the wide ones where this
// processor has them. A test that switches draw_sprite between them puts the setting back.
std::vector<bool> walkers()
{
    std::vector<bool> wide = {false};
    if (draw_wide_supported())
        wide.push_back(true);
    return wide;
}

struct KeepWalkers {
    bool saved = draw_wide;
    ~KeepWalkers() { draw_wide = saved; }
};

// Index of the first pixel (guard band included) where the two screens differ, or -1.
long first_difference(const Screen& a, const Screen& b)
{
    if (std::memcmp(a.memory.data(), b.memory.data(), a.memory.size() * 2) == 0)
        return -1;
    for (size_t i = 0; i < a.memory.size(); i++)
        if (a.memory[i] != b.memory[i])
            return static_cast<long>(i);
    return -1;
}

TEST(DrawSprite, EveryRoutineMatchesTheReferenceAcrossEveryClipEdge)
{
    const ColourMap map = test_map();
    // Sizes around the eight-byte word and the sixteen-pixel step of the wide walkers: shorter, exact,
    // one over, and wide frames with a tail.
    const TestFrame frames[] = {
        make_frame(1, 1, 0, 0),    make_frame(3, 5, 1, 2),     make_frame(7, 9, -4, 12),
        make_frame(8, 8, 4, 4),    make_frame(9, 13, 8, 0),    make_frame(15, 4, 7, 2),
        make_frame(16, 7, 0, 6),   make_frame(17, 6, 20, -3),  make_frame(31, 5, 15, 4),
        make_frame(33, 9, 16, 8),  make_frame(40, 50, 5, 49),  make_frame(64, 96, 30, 95),
        make_frame(70, 31, 35, 15),
    };
    // Hot-spot positions: inside, across each edge and corner, touching each edge, wholly outside.
    const int32_t xs[] = {-30, -3, 0, 100, 250, 400};
    const int32_t ys[] = {-10, 3, 90, 185, 250};
    const Geometry geometries[] = {GAME, {7, 5, 60, 40, 32, 24}, {0, 0, 319, 239, 0, 0}};
    const int32_t all_flags[] = {0x100, 0x101, 0x102, 0x103, 0x0, 0x1, 0x2, 0x3};

    Screen expected, actual;
    KeepWalkers keep;
    for (bool wide : walkers()) {
        draw_wide = wide;
        for (const Geometry& g : geometries) {
            set_geometry(g);
            for (const TestFrame& t : frames)
                for (int32_t flags : all_flags)
                    for (int32_t x : xs)
                        for (int32_t y : ys) {
                            expected.reset();
                            actual.reset();
                            reference_draw(expected, x, y, t.frame, map, flags);
                            draw_sprite(x, y, &t.frame, &map, actual.pixels(), flags);
                            long at = first_difference(expected, actual);
                            ASSERT_EQ(at, -1)
                                << (wide ? "wide" : "portable") << " walkers, frame " << t.frame.width << "x"
                                << t.frame.height << " flags 0x" << std::hex << flags << std::dec << " at (" << x
                                << ", " << y << "), clip " << g.clip_left << "," << g.clip_top << "-"
                                << g.clip_right << "," << g.clip_bottom << ": first wrong pixel row "
                                << at / (PITCH / 2) - GUARD_ROWS << " column " << at % (PITCH / 2);
                        }
        }
    }
}

// A frame whose every pixel names its own source column (index column + 1).
TestFrame column_frame(int32_t w, int32_t h)
{
    TestFrame t = make_frame(w, h, 0, 0);
    for (int32_t r = 0; r < h; r++)
        for (int32_t c = 0; c < w; c++)
            t.pixels[r * w + c] = static_cast<uint8_t>(c + 1);
    return t;
}

TEST(DrawSprite, LeftEdgeCutsTheFirstColumnsOrTheLastWhenMirrored)
{
    set_geometry(GAME);
    const ColourMap map = test_map();
    const TestFrame t = column_frame(40, 4);
    struct Case {
        int32_t flags, first_column, last_column, column_at_61;
    } cases[] = {
        {DRAW_TRANSPARENT, 10, 39, 39},                // unmirrored: the first ten columns are cut
        {DRAW_TRANSPARENT | DRAW_FLIP_H, 0, 29, 0},    // mirrored: the last ten, column 0 at screen 61
    };
    for (const Case& c : cases) {
        Screen s;
        // Left = -10 in both orientations (hot spot 0: mirrored placement adds W - 1).
        int32_t x = c.flags & DRAW_FLIP_H ? -10 + 39 : -10;
        draw_sprite(x, 50, &t.frame, &map, s.pixels(), c.flags);
        EXPECT_EQ(s.at(31, 74), UNTOUCHED);
        EXPECT_EQ(s.at(62, 74), UNTOUCHED);
        EXPECT_EQ(s.at(61, 74), static_cast<uint16_t>(map.slots[c.column_at_61 + 1]));
        std::vector<bool> seen(40, false);
        for (int sx = 32; sx <= 61; sx++)
            for (int col = 0; col < 40; col++)
                if (s.at(sx, 74) == static_cast<uint16_t>(map.slots[col + 1]))
                    seen[col] = true;
        for (int col = 0; col < 40; col++)
            EXPECT_EQ(seen[col], col >= c.first_column && col <= c.last_column) << "source column " << col;
    }
}

TEST(DrawSprite, BottomEdgeUnderVerticalMirrorKeepsTheLastSourceRows)
{
    set_geometry(GAME);
    const ColourMap map = test_map();
    TestFrame t = make_frame(4, 50, 0, 0);
    for (int32_t r = 0; r < 50; r++)
        for (int32_t c = 0; c < 4; c++)
            t.pixels[r * 4 + c] = static_cast<uint8_t>(r + 1);
    Screen s;
    // Top = 170 when mirrored: y + hot_y - H + 1 = 170.
    draw_sprite(0, 170 + 49, &t.frame, &map, s.pixels(), DRAW_TRANSPARENT | DRAW_FLIP_V);
    EXPECT_EQ(s.at(32, 24 + 169), UNTOUCHED);
    EXPECT_EQ(s.at(32, 24 + 170), static_cast<uint16_t>(map.slots[49 + 1]));  // source row 49
    EXPECT_EQ(s.at(32, 24 + 191), static_cast<uint16_t>(map.slots[28 + 1]));  // source row 28
    EXPECT_EQ(s.at(32, 24 + 192), UNTOUCHED);
}

TEST(DrawSprite, HotSpotStaysOnThePositionUnderMirroring)
{
    set_geometry(GAME);
    const ColourMap map = test_map();
    TestFrame t = column_frame(10, 1);
    t.frame.hot_x = 2;
    struct Case {
        int32_t flags, first, last;
    } cases[] = {{DRAW_TRANSPARENT, 98, 107}, {DRAW_TRANSPARENT | DRAW_FLIP_H, 93, 102}};
    for (const Case& c : cases) {
        Screen s;
        draw_sprite(100, 10, &t.frame, &map, s.pixels(), c.flags);
        for (int px = 90; px < 110; px++)
            EXPECT_EQ(s.at(px + 32, 34) != UNTOUCHED, px >= c.first && px <= c.last) << "column " << px;
        // The hot-spot pixel (source column 2, index 3) is the one on x = 100 either way.
        EXPECT_EQ(s.at(100 + 32, 34), static_cast<uint16_t>(map.slots[3]));
    }
}

TEST(DrawSprite, FlagsBeyondTheRoutineBitsAreIgnoredAndUnknownRoutinesDrawNothing)
{
    set_geometry(GAME);
    const ColourMap map = test_map();
    const TestFrame t = make_frame(20, 12, 3, 4);
    struct Case {
        int32_t flags, draws_as;  // -1: draws nothing
    } cases[] = {
        {0x104, -1}, {0x4, -1}, {0xFF, -1}, {0x1FF, -1},
        {0x300, 0x100}, {0x103, 0x103}, {0x7FFFFE00 | 0x101, 0x101}, {int32_t(0x80000000u) | 0x2, 0x2},
    };
    for (const Case& c : cases) {
        Screen actual;
        draw_sprite(50, 60, &t.frame, &map, actual.pixels(), c.flags);
        Screen expected = c.draws_as < 0 ? Screen{} : reference_draw(50, 60, t.frame, map, c.draws_as);
        EXPECT_EQ(first_difference(expected, actual), -1) << "flags 0x" << std::hex << c.flags;
    }
}

TEST(DrawSprite, NothingIsDrawnForAnInvertedClipOrAnEmptyFrame)
{
    const ColourMap map = test_map();
    const TestFrame t = make_frame(30, 30, 0, 0);
    set_geometry(GAME);
    screen_set_clip(10, 10, 5, 5);
    for (int32_t flags : {0x0, 0x100, 0x101, 0x102, 0x103}) {
        Screen s;
        draw_sprite(0, 0, &t.frame, &map, s.pixels(), flags);
        EXPECT_EQ(first_difference(Screen{}, s), -1) << "inverted clip, flags " << flags;
    }
    set_geometry(GAME);
    for (auto [w, h] : {std::pair{0, 10}, std::pair{10, 0}, std::pair{0, 0}}) {
        TestFrame empty = make_frame(w, h, 0, 0);
        for (int32_t flags : {0x0, 0x100, 0x103}) {
            Screen s;
            draw_sprite(100, 100, &empty.frame, &map, s.pixels(), flags);
            EXPECT_EQ(first_difference(Screen{}, s), -1) << w << "x" << h << " flags " << flags;
        }
    }
}

TEST(DrawSprite, AllZeroFrameIsInvisibleWhenTransparentAndSlotZeroWhenOpaque)
{
    set_geometry(GAME);
    ColourMap map = test_map();
    TestFrame t = make_frame(16, 3, 0, 0);
    for (uint8_t& p : t.pixels)
        p = 0;
    Screen transparent;
    draw_sprite(10, 10, &t.frame, &map, transparent.pixels(), DRAW_TRANSPARENT);
    EXPECT_EQ(first_difference(Screen{}, transparent), -1);
    Screen opaque;
    draw_sprite(10, 10, &t.frame, &map, opaque.pixels(), 0);
    for (int sy = 0; sy < SCREEN_H; sy++)
        for (int sx = 0; sx < SCREEN_W; sx++) {
            bool inside = sx >= 42 && sx < 58 && sy >= 34 && sy < 37;
            ASSERT_EQ(opaque.at(sx, sy), inside ? uint16_t(map.slots[0]) : UNTOUCHED) << sx << "," << sy;
        }
}

// Colours are looked up through whatever the map holds at the moment of the draw: a slot written
// between two draws (the belt colour at a round start), a map overwritten whole (an alternate
// palette), maps with the same slots at two addresses, and more maps than any cache would keep.
TEST(DrawSprite, AChangedColourMapShowsAtTheNextDraw)
{
    set_geometry(GAME);
    TestFrame t = make_frame(48, 20, 0, 0, 5);
    t.pixels[3] = 239;
    t.pixels[60] = 239;
    std::vector<ColourMap> maps(7, test_map());
    for (size_t k = 0; k < maps.size(); k++)
        for (uint32_t& slot : maps[k].slots)
            slot ^= static_cast<uint32_t>(k % 6) * 0x0111u;  // the first and the last alike
    KeepWalkers keep;
    for (bool wide : walkers()) {
        draw_wide = wide;
        for (int round = 0; round < 2; round++)
            for (size_t k = 0; k < maps.size(); k++) {
                ColourMap& map = maps[k];
                // Drawn as it is, then again right after each change, while whatever was made of
                // the map for the first draw is still at hand.
                for (int change = 0; change < 3; change++) {
                    if (change == 1)
                        map.slots[239] = 0x7E00u + static_cast<uint32_t>(k + round);
                    if (change == 2)
                        for (uint32_t i = 0; i < 256; i++)
                            map.slots[i] = 0x2000u + i * 7u + static_cast<uint32_t>(k + round);
                    for (int32_t flags : {0x0, 0x100, 0x101}) {
                        Screen actual;
                        draw_sprite(20, 30, &t.frame, &map, actual.pixels(), flags);
                        EXPECT_EQ(first_difference(reference_draw(20, 30, t.frame, map, flags), actual), -1)
                            << (wide ? "wide" : "portable") << " walkers, map " << k << ", change " << change
                            << ", flags 0x" << std::hex << flags;
                    }
                }
            }
    }
}

// Positions at the ends of the int range, with hot spots as far out as a file can put them, are
// placed and clipped without overflowing: they draw nothing, and the sanitizer runs see no overflow.
TEST(DrawSprite, PositionsAtTheEndsOfTheIntRangeDrawNothing)
{
    set_geometry(GAME);
    const ColourMap map = test_map();
    const TestFrame frames[] = {make_frame(20, 6, -5, -5), make_frame(3, 2, 32767, -32768),
                                make_frame(40, 3, -32768, 32767), make_frame(65535, 1, -32768, 0)};
    const int32_t positions[] = {INT32_MIN, INT32_MIN + 1, -1000000000, 1000000000, INT32_MAX - 1, INT32_MAX};
    for (const TestFrame& t : frames)
        for (int32_t flags : {0x0, 0x1, 0x2, 0x3, 0x100, 0x101, 0x102, 0x103})
            for (int32_t x : positions)
                for (int32_t y : {INT32_MIN, 100, INT32_MAX}) {
                    Screen s;
                    draw_sprite(x, y, &t.frame, &map, s.pixels(), flags);
                    ASSERT_EQ(first_difference(Screen{}, s), -1)
                        << "frame " << t.frame.width << " hot spot (" << t.frame.hot_x << ", " << t.frame.hot_y
                        << ") at (" << x << ", " << y << ") flags 0x" << std::hex << flags;
                }
}

}  // namespace
