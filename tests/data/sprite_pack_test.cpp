// sprite_pack_test.cpp -- run-length rows, stored lengths, shared frames, private palettes, refusals.
#include <gtest/gtest.h>

#include <cstring>

#include "data_fixtures.h"

namespace {

struct RowCase {
    const char* name;
    int32_t width, height;
    std::vector<uint8_t> coded;
    std::vector<uint8_t> pixels;
    // Counts every byte read: all the rows plus the one trailing byte after the last row.
    size_t consumed;  // rows and the trailing byte
};

TEST(RleRows, DecodeRowByRow)
{
    // In the first case 0xC6 is a run of 6 sevens, but the row is 4 wide, so the rest of the run
    // is dropped and row 1 starts fresh with literals. 0xC0 is a run of zero that still consumes
    // its value byte. 0xFF is a run of 63. With a width or height of 0, only the trailing byte is
    // read.
    const RowCase cases[] = {
        {"run_cut_at_row_end_next_row_fresh", 4, 2, {0xC6, 0x07, 0x05, 0x01, 0x02, 0x03, 0xEE}, {7, 7, 7, 7, 5, 1, 2, 3}, 7},
        {"zero_run_consumes_its_value", 3, 1, {0xC0, 0x09, 0xC3, 0x02, 0xEE}, {2, 2, 2}, 5},
        {"high_index_needs_a_run_of_one", 2, 1, {0xC1, 0xC5, 0x04, 0xEE}, {0xC5, 4}, 4},
        {"literal_below_c0", 3, 1, {0xBF, 0x00, 0x3F, 0xEE}, {0xBF, 0, 0x3F}, 4},
        {"height_zero_reads_trailing_byte_only", 5, 0, {0xAA, 0xBB}, {}, 1},
        {"width_zero_reads_trailing_byte_only", 0, 7, {0xAA, 0xBB}, {}, 1},
        {"long_run_of_63", 63, 1, {0xFF, 0x11, 0x00}, std::vector<uint8_t>(63, 0x11), 3},
    };
    for (const RowCase& c : cases) {
        SCOPED_TRACE(c.name);
        DataReader reader;
        LoadError error{};
        reader_init(&reader, c.coded.data(), c.coded.size(), "f.ssp", &error);
        // One guard byte of 0xAB sits past the real pixels, so a write beyond the block shows up
        // as a changed guard.
        std::vector<uint8_t> pixels(c.pixels.size() + 1, 0xAB);
        // The last argument is the frame number used in the error sentence. The next test passes 3
        // and gets "of frame 3".
        ASSERT_TRUE(rle_read_rows(&reader, c.width, c.height, pixels.data(), 0)) << error.text;
        EXPECT_EQ(std::vector<uint8_t>(pixels.begin(), pixels.end() - 1), c.pixels);
        EXPECT_EQ(pixels.back(), 0xAB) << "wrote past the block";
        EXPECT_EQ(reader.pos, c.consumed);
    }
}

TEST(RleRows, CutShortIsRefusedWithRowAndOffset)
{
    const std::vector<uint8_t> coded = {0x01, 0x02, 0xC3};
    DataReader reader;
    LoadError error{};
    reader_init(&reader, coded.data(), coded.size(), "f.ssp", &error);
    std::vector<uint8_t> pixels(4);
    // 01 02 fill row 0 of a 2-wide frame. In row 1, the 0xC3 run has no value byte, so the read
    // fails at byte 3.
    EXPECT_FALSE(rle_read_rows(&reader, 2, 2, pixels.data(), 3));
    EXPECT_STREQ(error.text, "f.ssp: file ends at byte 3 inside row 1 of frame 3");
}

TEST(RleRows, MinimumBytesIsExact)
{
    // One pixel can be a literal; two to 63 need a run; every further 63 another run.
    EXPECT_EQ(rle_min_bytes(0, 100), 1u);
    // Shortest codings: 1 pixel is a literal plus the trailing byte = 2. 2 pixels are one run of 2
    // bytes + 1 = 3. A 63x2 frame is 2 rows of one run each + 1 = 5. 64 pixels are a run of 63
    // plus a literal + 1 = 4.
    EXPECT_EQ(rle_min_bytes(1, 1), 2u);
    EXPECT_EQ(rle_min_bytes(2, 1), 3u);
    EXPECT_EQ(rle_min_bytes(63, 2), 5u);
    EXPECT_EQ(rle_min_bytes(64, 1), 4u);
    // 65535 = 63 * 1040 + 15, so a row is 1040 runs plus one more for the 15 pixels, 2 bytes each.
    // All 65535 rows, plus the trailing byte, give 136443871. The huge-frame refusal below quotes
    // this number.
    EXPECT_EQ(rle_min_bytes(65535, 65535), (2ull * 1040 + 2) * 65535 + 1);
}

TEST(PackRead, WrittenPackReadsBackFrameByFrame)
{
    PackSource source = fixture_pack();
    std::vector<uint8_t> bytes = pack_write(source);
    bytes.push_back(0x77);  // whatever follows the pack is not the reader's
    auto result = read_pack(bytes);
    ASSERT_TRUE(result->ok) << result->error.text;
    // The reader stops exactly at the end of the pack, before the extra byte.
    EXPECT_EQ(result->reader.pos, bytes.size() - 1);
    const SpritePack& pack = result->pack;
    EXPECT_EQ(0, std::memcmp(pack.palette, source.palette.data(), 768));
    ASSERT_EQ(pack.frames->count, static_cast<int32_t>(source.frames.size()));
    for (int32_t i = 0; i < pack.frames->count; i++) {
        SCOPED_TRACE(i);
        const PackFrameSource& want = source.frames[i];
        const auto* frame = table_get<SpriteFrame>(pack.frames, i);
        EXPECT_EQ(frame->group, want.group);
        EXPECT_EQ(frame->index, want.index);
        EXPECT_EQ(frame->width, want.width);
        EXPECT_EQ(frame->height, want.height);
        EXPECT_EQ(frame->hot_x, want.hot_x);
        EXPECT_EQ(frame->hot_y, want.hot_y);
        // Only frames that own their pixels are compared. A shared frame's pixels belong to an
        // earlier frame with a different size.
        if (want.shared_from < 0) {
            EXPECT_EQ(std::vector<uint8_t>(frame->pixels, frame->pixels + want.width * want.height), want.pixels);
        }
    }
}

TEST(PackRead, PackColourMapIsBuiltFromThePackPalette)
{
    auto result = read_pack(pack_write(fixture_pack()));
    ASSERT_TRUE(result->ok) << result->error.text;
    ColourMap expected;
    colour_map_from_palette(result->pack.palette, &expected, rgb565_format());
    EXPECT_EQ(0, std::memcmp(&expected, &result->pack.colour_map, sizeof expected));
}

TEST(PackRead, SharedFrameHasOwnKeyAndSizeButTheSamePointers)
{
    PackSource source;
    for (uint16_t i = 0; i < 5; i++)
        source.frames.push_back(fixture_frame(3, i, 6, 6, static_cast<uint8_t>(i + 1)));
    source.frames[0].own_palette = true;
    source.frames[0].palette = fixture_palette(4);
    PackFrameSource shared;
    shared.group = 9;
    shared.index = 8;
    shared.width = 3;
    shared.height = 2;
    shared.hot_x = -7;
    shared.hot_y = 300;
    shared.shared_from = 0;
    source.frames.push_back(shared);
    auto result = read_pack(pack_write(source));
    ASSERT_TRUE(result->ok) << result->error.text;
    const auto* first = table_get<SpriteFrame>(result->pack.frames, 0);
    const auto* copy = table_get<SpriteFrame>(result->pack.frames, 5);
    EXPECT_EQ(copy->group, 9);
    EXPECT_EQ(copy->index, 8);
    EXPECT_EQ(copy->width, 3);
    EXPECT_EQ(copy->height, 2);
    EXPECT_EQ(copy->hot_x, -7);
    EXPECT_EQ(copy->hot_y, 300);
    // Keys, size and hot spot are the shared frame's own, but its pixel, palette and colour-map
    // pointers are frame 0's. This includes frame 0's private palette.
    EXPECT_EQ(copy->pixels, first->pixels);
    EXPECT_EQ(copy->palette, first->palette);
    EXPECT_EQ(copy->colour_map, first->colour_map);
}

TEST(PackRead, PrivatePaletteIsExactly768BytesWithItsOwnMap)
{
    PackSource source;
    source.palette = fixture_palette(1);
    PackFrameSource own = fixture_frame(0, 0, 0, 0, 0);  // no rows: one trailing byte, then the palette
    own.own_palette = true;
    own.palette = fixture_palette(200);
    source.frames.push_back(own);
    source.frames.push_back(fixture_frame(0, 1, 2, 2, 1));
    std::vector<uint8_t> bytes = pack_write(source);
    // The pack header is 783 bytes, then a 19-byte frame header. The 0x0 frame has only its
    // trailing byte, followed by its 768-byte palette. The 2x2 frame's pixels C5 00 / 00 01 code
    // as C1 C5 00 and 00 01, which is 5 bytes, plus its trailing byte.
    EXPECT_EQ(bytes.size(), 783u + 19 + 1 + 768 + 19 + 5 + 1);
    auto result = read_pack(bytes);
    ASSERT_TRUE(result->ok) << result->error.text;
    const auto* frame = table_get<SpriteFrame>(result->pack.frames, 0);
    const auto* plain = table_get<SpriteFrame>(result->pack.frames, 1);
    EXPECT_EQ(0, std::memcmp(frame->palette, own.palette.data(), 768));
    EXPECT_NE(frame->colour_map, &result->pack.colour_map);
    ColourMap expected;
    colour_map_from_palette(own.palette.data(), &expected, rgb565_format());
    EXPECT_EQ(0, std::memcmp(&expected, frame->colour_map, sizeof expected));
    // A frame with a private palette reads 0 here. A frame on the pack palette points at the
    // pack's own palette and map instead.
    EXPECT_EQ(frame->uses_pack_palette, 0);
    EXPECT_EQ(plain->palette, result->pack.palette);
    EXPECT_EQ(plain->colour_map, &result->pack.colour_map);
}

TEST(PackRead, StoredLengthsMoveTheStream)
{
    struct Case {
        const char* name;
        uint16_t header_length;
        uint16_t frame_header_length;
    };
    const Case cases[] = {
        {"fixed_lengths", 783, 19},
        {"header_790_skips_seven", 790, 19},
        {"frame_header_25_skips_six", 783, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PackSource source = fixture_pack();
        source.header_length = c.header_length;
        source.frame_header_length = c.frame_header_length;
        std::vector<uint8_t> bytes = pack_write(source);
        // Bytes in the padding are not looked at.
        for (size_t i = 783; i < c.header_length; i++)
            bytes[i] = 0x5A;
        auto result = read_pack(bytes);
        ASSERT_TRUE(result->ok) << result->error.text;
        EXPECT_EQ(result->reader.pos, bytes.size());
        EXPECT_EQ(result->pack.frames->count, 5);
        // Frame 1 is 70 wide. It is still read correctly only if every skip landed at the start of
        // the next field.
        EXPECT_EQ(table_get<SpriteFrame>(result->pack.frames, 1)->width, 70);
    }
}

TEST(PackRead, StoredFrameHeaderShorterThanFixedMovesBack)
{
    // Stored frame-header length 18: the reader reads 19 bytes, then steps back one, so the
    // uses-pack-palette byte is also the first byte of the frame's rows.
    ByteBuilder b;
    // The header is 9 bytes, the frame count 1, a 768-byte palette, a header length of 783 and a
    // frame header length of 18. That is one byte less than the 19 the reader takes.
    b.zeros(9).u16(1).zeros(768).u16(783).u16(18);
    b.u16(4).u16(5).u16(1).u16(1).u16(0).u16(0).u32(1).u16(0).u8(0x21);  // pixel 0x21, not zero: pack palette
    b.u8(0xEE);                                                           // trailing byte
    auto result = read_pack(b.bytes);
    ASSERT_TRUE(result->ok) << result->error.text;
    const auto* frame = table_get<SpriteFrame>(result->pack.frames, 0);
    EXPECT_EQ(frame->pixels[0], 0x21);
    EXPECT_EQ(frame->uses_pack_palette, 0x21);
    EXPECT_EQ(result->reader.pos, b.bytes.size());
}

TEST(PackRead, RefusalsNameTheFileTheOffsetAndTheProblem)
{
    // Builds a 783-byte pack header with an all-zero palette and the fixed lengths. Frames are
    // appended after it by the frame lambda below.
    auto header = [](uint16_t frames) {
        ByteBuilder b;
        b.zeros(9).u16(frames).zeros(768).u16(783).u16(19);
        return b;
    };
    auto frame = [](ByteBuilder& b, uint16_t w, uint16_t h, uint32_t own, uint16_t shared, uint8_t pack_palette) {
        // Group 0, index 0, the size, hot spot (0, 0), a 32-bit owns-pixels value, the position of
        // the frame whose pixels are shared, and the pack-palette byte: 19 bytes in all.
        b.u16(0).u16(0).u16(w).u16(h).u16(0).u16(0).u32(own).u16(shared).u8(pack_palette);
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        const char* sentence;
    };
    std::vector<Case> cases;
    cases.push_back({"empty_file", {}, "bg/test.ssp: file ends at byte 0 inside the sprite pack header"});
    {
        ByteBuilder b = header(2);
        frame(b, 1, 1, 1, 0, 1);
        // A 1x1 frame is a literal 3 plus the trailing 0. So the second frame header starts at 783
        // + 19 + 2 = 804.
        b.u8(3).u8(0);
        frame(b, 1, 1, 0, 1, 1);
        cases.push_back({"shares_itself", b.bytes,
                         "bg/test.ssp: frame 1 at byte 804 shares the pixels of frame 1, which is not an earlier frame"});
    }
    {
        ByteBuilder b = header(2);
        frame(b, 1, 1, 0, 1, 1);
        frame(b, 1, 1, 1, 0, 1);
        b.u8(3).u8(0);
        cases.push_back({"shares_a_later_frame", b.bytes,
                         "bg/test.ssp: frame 0 at byte 783 shares the pixels of frame 1, which is not an earlier frame"});
    }
    {
        ByteBuilder b = header(2);
        frame(b, 2, 2, 1, 0, 1);
        // Four literals and the trailing byte put frame 1 at 783 + 19 + 5 = 807. It is 5x1 = 5
        // pixels, but frame 0 has only 4.
        b.u8(1).u8(2).u8(3).u8(4).u8(0);
        frame(b, 5, 1, 0, 0, 1);
        cases.push_back({"shared_larger_than_its_block", b.bytes,
                         "bg/test.ssp: frame 1 at byte 807 is 5x1, larger than the 4 pixels of frame 0 whose pixels "
                         "it shares"});
    }
    {
        ByteBuilder b = header(1);
        // 783 + 19 + 100 = 902 bytes. That is far below the rle_min_bytes figure for 65535x65535,
        // so the frame is refused before any row is decoded.
        frame(b, 65535, 65535, 1, 0, 1);
        b.zeros(100);
        cases.push_back({"huge_frame_in_a_small_file", b.bytes,
                         "bg/test.ssp: frame 0 at byte 783 is 65535x65535 and needs at least 136443871 bytes of "
                         "data, but the file ends at byte 902"});
    }
    {
        // One frame's 19-byte header ends the file at 802, which is too short for 60000 frames.
        ByteBuilder b = header(60000);
        frame(b, 1, 1, 1, 0, 1);
        cases.push_back({"frame_count_beyond_the_file", b.bytes,
                         "bg/test.ssp: the sprite pack at byte 0 declares 60000 frames, but the file ends at byte 802"});
    }
    {
        ByteBuilder b = header(1);
        frame(b, 1, 1, 1, 0, 0);
        // Pack-palette byte 0 adds a private palette to the frame. It then needs 2 + 768 = 770
        // bytes, but only 702 follow: 783 + 19 + 702 = 1504.
        b.u8(3).u8(0).zeros(700);
        cases.push_back({"private_palette_cut", b.bytes,
                         "bg/test.ssp: frame 0 at byte 783 is 1x1 and needs at least 770 bytes of data, but the "
                         "file ends at byte 1504"});
    }
    {
        ByteBuilder b = header(1);
        // Byte 779 is the header length field (9 + 2 + 768). 4000 points past the 783-byte file.
        put_u16_at(b.bytes, 779, 4000);
        cases.push_back({"header_length_past_the_end", b.bytes,
                         "bg/test.ssp: file ends at byte 783 inside the sprite pack header (its stored length 4000 "
                         "runs to byte 4000)"});
    }
    {
        ByteBuilder b = header(1);
        frame(b, 1, 2, 1, 0, 1);
        // 1x2 needs at least 3 bytes and 3 follow, so the size check passes. Row 0 is the run C1
        // 05, then row 1's C1 meets the end at byte 805.
        b.u8(0xC1).u8(5).u8(0xC1);
        cases.push_back({"run_without_its_value", b.bytes, "bg/test.ssp: file ends at byte 805 inside row 1 of frame 0"});
    }
    {
        ByteBuilder b = header(1);
        frame(b, 1, 1, 1, 0, 1);
        // One byte fills the 1x1 pixel, but the trailing byte is missing. The file ends at 783 +
        // 19 + 1 = 803.
        b.u8(1);
        cases.push_back({"no_trailing_byte", b.bytes,
                         "bg/test.ssp: frame 0 at byte 783 is 1x1 and needs at least 2 bytes of data, but the "
                         "file ends at byte 803"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = read_pack(c.bytes);
        EXPECT_FALSE(result->ok);
        EXPECT_STREQ(result->error.text, c.sentence);
    }
}

TEST(PackLoad, MissingFileIsRefused)
{
    SpritePack pack{};
    LoadError error{};
    EXPECT_FALSE(pack_load("no/such/pack.ssp", &pack, rgb565_format(), &error));
    // The sentence carries the system's text for the failed open.
    EXPECT_STREQ(error.text, "no/such/pack.ssp: cannot be opened (No such file or directory)");
}

TEST(BackgroundCheck, NamesTheFirstMissingFrame)
{
    PackSource source;
    for (auto [group, index] : {std::pair{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}})
        source.frames.push_back(fixture_frame(static_cast<uint16_t>(group), static_cast<uint16_t>(index), 1, 1, 1));
    auto full = read_pack(pack_write(source));
    ASSERT_TRUE(full->ok);
    LoadError error{};
    EXPECT_TRUE(background_check(&full->pack, "bg/bg.ssp", &error));

    // Position 3 is frame (1, 2), so the check names round background 2.
    source.frames.erase(source.frames.begin() + 3);
    auto missing = read_pack(pack_write(source));
    EXPECT_FALSE(background_check(&missing->pack, "bg/bg.ssp", &error));
    EXPECT_STREQ(error.text, "bg/bg.ssp: the sprite pack has no frame (1, 2), round background 2");
}

}  // namespace
