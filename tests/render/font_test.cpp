// font_test.cpp -- the glyph map and text_draw: pen advance, dropped codes, cut messages, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "render/font.h"
#include "render/screen.h"

namespace {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;
constexpr uint16_t UNTOUCHED = 0xDEAD;
constexpr int32_t TEXT_Y = 40;  // play-area row of the glyphs' hot spots
constexpr int ROW = TEXT_Y + 24;  // its screen row

// A font built in memory: glyphs one row high, each a solid bar of its own palette index, so that
// a screen row shows which glyph covers which column.
struct TestFont {
    BitmapFont font{};
    std::vector<SpriteFrame> frames;
    std::vector<std::vector<uint8_t>> pixels;
    RecordTable table{};

    void add(uint16_t group, uint16_t code, int32_t width, int32_t hot_x, uint8_t index)
    {
        pixels.emplace_back(static_cast<size_t>(width), index);
        SpriteFrame f{};
        f.group = group;
        f.index = code;
        f.width = width;
        f.height = 1;
        f.hot_x = hot_x;
        frames.push_back(f);
    }
    void glyph(char code, int32_t width, int32_t hot_x, uint8_t index)
    {
        add(0, static_cast<uint8_t>(code), width, hot_x, index);
    }
    BitmapFont* finish()
    {
        for (size_t i = 0; i < frames.size(); i++)
            frames[i].pixels = pixels[i].data();
        table = RecordTable{static_cast<int32_t>(frames.size()), sizeof(SpriteFrame),
                            reinterpret_cast<uint8_t*>(frames.data())};
        font.pack.frames = &table;
        font_build_glyph_map(&font);
        return &font;
    }
};

ColourMap index_map()
{
    ColourMap map;
    for (uint32_t i = 0; i < 256; i++)
        map.slots[i] = 0x100 + i;
    return map;
}

// What each play-area column of the text row shows: the glyph index drawn there, or 0.
struct Row {
    std::vector<uint16_t> screen = std::vector<uint16_t>(SCREEN_W * SCREEN_H, UNTOUCHED);
    int at(int column) const
    {
        uint16_t p = screen[ROW * SCREEN_W + column + 32];
        return p == UNTOUCHED ? 0 : p - 0x100;
    }
    // The row as text: '.' untouched, else the glyph's index as a digit or letter.
    std::string columns(int from, int to) const
    {
        std::string s;
        for (int c = from; c <= to; c++)
            s += at(c) ? static_cast<char>(at(c) < 10 ? '0' + at(c) : 'a' + at(c) - 10) : '.';
        return s;
    }
    bool untouched_outside_row() const
    {
        for (int i = 0; i < SCREEN_W * SCREEN_H; i++)
            if (i / SCREEN_W != ROW && screen[i] != UNTOUCHED)
                return false;
        return true;
    }
};

class TextDraw : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen_set_size(SCREEN_W, SCREEN_H, SCREEN_W * 2);
        screen_set_clip(0, 0, 255, 191);
        screen_set_origin(32, 24);
    }
    ColourMap map = index_map();
};

TEST_F(TextDraw, PenAdvancesByWidthMinusHotSpot)
{
    TestFont f;
    f.glyph('1', 6, 0, 1);
    f.glyph('A', 8, 2, 2);
    f.glyph('B', 8, 2, 3);
    BitmapFont* font = f.finish();

    Row ones;
    text_draw(10, TEXT_Y, font, &map, ones.screen.data(), "11");
    EXPECT_EQ(ones.columns(8, 23), "..111111111111..");  // 10..15 and 16..21

    // A covers 28..35 from pen 30; the pen moves to 36 and B reaches back two columns over A.
    Row overlap;
    text_draw(30, TEXT_Y, font, &map, overlap.screen.data(), "AB");
    EXPECT_EQ(overlap.columns(26, 43), "..22222233333333..");
    EXPECT_TRUE(overlap.untouched_outside_row());
}

TEST_F(TextDraw, CodesWithoutGlyphAreDroppedWithoutMovingThePen)
{
    TestFont f;
    f.glyph('A', 3, 0, 1);
    f.glyph('C', 4, 0, 2);
    f.glyph('7', 2, 0, 3);
    f.add(0, 200, 5, 0, 4);  // a code above 127 is looked up like any other
    BitmapFont* font = f.finish();

    Row with_gap, without;
    text_draw(0, TEXT_Y, font, &map, with_gap.screen.data(), "ABC");
    text_draw(0, TEXT_Y, font, &map, without.screen.data(), "AC");
    EXPECT_EQ(with_gap.screen, without.screen);
    EXPECT_EQ(with_gap.columns(0, 8), "1112222..");

    Row high;
    text_draw(0, TEXT_Y, font, &map, high.screen.data(), "\xC8%c", '\xC9');
    EXPECT_EQ(high.columns(0, 6), "44444..");
}

TEST_F(TextDraw, NumberFieldSpacesTakeRoomOnlyWithASpaceGlyph)
{
    TestFont plain;
    plain.glyph('7', 3, 0, 7);
    Row without_space;
    text_draw(10, TEXT_Y, plain.finish(), &map, without_space.screen.data(), "%5d", 7);
    EXPECT_EQ(without_space.columns(9, 14), ".777..");

    TestFont spaced;
    spaced.glyph('7', 3, 0, 7);
    spaced.glyph(' ', 2, 0, 1);
    Row with_space;
    text_draw(10, TEXT_Y, spaced.finish(), &map, with_space.screen.data(), "%5d", 7);
    EXPECT_EQ(with_space.columns(9, 22), ".11111111777..");
}

TEST_F(TextDraw, EmptyMessageDrawsNothing)
{
    TestFont f;
    f.glyph('A', 3, 0, 1);
    BitmapFont* font = f.finish();
    Row row;
    text_draw(0, TEXT_Y, font, &map, row.screen.data(), "%s", "");
    EXPECT_TRUE(std::all_of(row.screen.begin(), row.screen.end(), [](uint16_t p) { return p == UNTOUCHED; }));
}

TEST_F(TextDraw, TextIsCutAtTheRightClipEdgeGlyphByGlyph)
{
    TestFont f;
    f.glyph('1', 6, 0, 1);
    BitmapFont* font = f.finish();
    Row row;
    text_draw(245, TEXT_Y, font, &map, row.screen.data(), "1111");
    EXPECT_EQ(row.columns(243, 256), "..11111111111.");  // 245..255; 256 is past the clip rectangle
    EXPECT_TRUE(row.untouched_outside_row());
}

TEST_F(TextDraw, LongMessageIsCutAt255Characters)
{
    TestFont f;
    f.glyph('A', 1, 0, 1);
    BitmapFont* font = f.finish();
    std::string message(400, 'A');
    Row row;
    text_draw(0, TEXT_Y, font, &map, row.screen.data(), "%s", message.c_str());
    EXPECT_EQ(row.at(254), 1);
    EXPECT_EQ(row.at(255), 0);  // the 256th character never reaches the buffer
}

TEST(FontGlyphMap, FramesAtPosition255AndBeyondAreNoGlyph)
{
    TestFont f;
    for (int i = 0; i < 254; i++)
        f.add(1, static_cast<uint16_t>(i), 1, 0, 9);  // not glyphs: group 1
    f.glyph('B', 2, 0, 2);                            // position 254, the last a byte can name
    f.glyph('C', 2, 0, 3);                            // position 255
    for (int i = 0; i < 24; i++)
        f.add(1, static_cast<uint16_t>(1000 + i), 1, 0, 9);
    f.glyph('A', 2, 0, 1);                            // position 280, whose low byte would name 24
    f.glyph('B', 7, 0, 4);                            // a repeated key: the first one counts
    BitmapFont* font = f.finish();

    EXPECT_EQ(font->glyph_map['B'], 254);
    EXPECT_EQ(font->glyph_map['C'], NO_GLYPH);
    EXPECT_EQ(font->glyph_map['A'], NO_GLYPH);
    EXPECT_EQ(font->glyph_map['Z'], NO_GLYPH);

    screen_set_size(SCREEN_W, SCREEN_H, SCREEN_W * 2);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin(32, 24);
    ColourMap map = index_map();
    Row row;
    text_draw(0, TEXT_Y, font, &map, row.screen.data(), "BAC");
    EXPECT_EQ(row.columns(0, 3), "22..");
}

TEST(FontLoad, RefusedPackIsReportedWithItsPath)
{
    BitmapFont font{};
    LoadError error{};
    EXPECT_FALSE(font_load("no/such/font.ssp", &font, &error));
    EXPECT_NE(std::strstr(error.text, "no/such/font.ssp"), nullptr) << error.text;
}

}  // namespace
