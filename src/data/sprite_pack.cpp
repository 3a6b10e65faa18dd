// sprite_pack.cpp -- reads sprite packs: header, run-length rows, shared frames, private palettes.
#include "data/sprite_pack.h"

#include <cstdio>
#include <cstring>

#include "data/data_reader.h"

// The fixed part of a pack header ends after the u16 read at offset 781. The header_length read
// from the file is handed to reader_seek_item together with the header's start.
constexpr size_t PACK_HEADER_FIXED = 783;
// The fixed part of a frame header ends after the u8 read at offset 18. frame_header_length from
// the pack header is handed to reader_seek_item for each frame.
constexpr size_t FRAME_HEADER_FIXED = 19;
// Size of the pack palette and of each frame's private palette.
constexpr size_t PALETTE_BYTES = 768;

int32_t pack_find_frame(const SpritePack* pack, int32_t group, int32_t index)
{
    return table_find_pair(pack->frames, group, index);
}

SpriteFrame* pack_frame(const SpritePack* pack, int32_t group, int32_t index)
{
    // A missing key makes pack_find_frame return -1, and table_item turns that into null. So a
    // frame that is not there gives null without a separate test.
    return table_get<SpriteFrame>(pack->frames, pack_find_frame(pack, group, index));
}

static bool rows_cut(DataReader* r, int32_t row, int32_t frame)
{
    return load_fail(r->error, "%s: file ends at byte %zu inside row %d of frame %d", r->path, r->size, row, frame);
}

// A byte with both top bits set starts a run: its low six bits are the count (0..63) and the next
// byte is the value. Any other byte is one literal pixel. For example, at width 10 and column 8, a
// run byte 0xC5 (count 5) fills only columns 8 and 9 and drops the other three. A count of 0 uses
// two bytes and stores nothing.
bool rle_read_rows(DataReader* r, int32_t width, int32_t height, uint8_t* dest, int32_t frame)
{
    // With a width of 0 no row is read, but the trailing byte is still required.
    for (int32_t row = 0; row < height && width > 0; row++) {
        uint8_t* out = dest + static_cast<size_t>(row) * static_cast<size_t>(width);
        int32_t column = 0;
        while (column < width) {
            if (r->pos >= r->size)
                return rows_cut(r, row, frame);
            uint8_t b = r->bytes[r->pos++];
            if ((b & 0xC0) != 0xC0) {
                out[column++] = b;
                continue;
            }
            if (r->pos >= r->size)
                return rows_cut(r, row, frame);
            uint8_t value = r->bytes[r->pos++];
            // A run is cut at the row's end; the next row starts with a fresh byte.
            int32_t n = b & 0x3F;
            int32_t stored = n < width - column ? n : width - column;
            std::memset(out + column, value, static_cast<size_t>(stored));
            column += stored;
        }
    }
    // One byte must follow the last row, and it is skipped without being read.
    if (!reader_need(r, 1, "the byte after the rows of frame %d", frame))
        return false;
    r->pos++;
    return true;
}

bool pack_read(DataReader* r, SpritePack* pack, const SDL_PixelFormat* format)
{
    pack->frames = nullptr;
    // Every header offset below is relative to start, the pack's first byte.
    size_t start = r->pos;
    if (!reader_need(r, PACK_HEADER_FIXED, "the sprite pack header"))
        return false;
    uint16_t frame_count = reader_u16_at(r, start + 9);
    std::memcpy(pack->palette, r->bytes + start + 11, PALETTE_BYTES);
    uint16_t header_length = reader_u16_at(r, start + 779);
    uint16_t frame_header_length = reader_u16_at(r, start + 781);
    r->pos = start + PACK_HEADER_FIXED;
    if (!reader_seek_item(r, start, header_length, "the sprite pack header"))
        return false;

    // Every frame header has to be there in full, so a count the file cannot hold allocates nothing.
    if (frame_count > 0) {
        // Each frame header except the last takes frame_header_length bytes, and the last needs
        // only its fixed part. For example, 3 frames of length 24 need 2*24+19 = 67 bytes left.
        // The sum is done in 64 bits, so the u16 product cannot wrap.
        uint64_t need = static_cast<uint64_t>(frame_count - 1) * frame_header_length + FRAME_HEADER_FIXED;
        if (need > r->size - r->pos)
            return load_fail(r->error,
                             "%s: the sprite pack at byte %zu declares %u frames, but the file ends at byte %zu",
                             r->path, start, frame_count, r->size);
    }
    RecordTable* frames = reader_table(r, frame_count, sizeof(SpriteFrame));
    if (!frames)
        return load_fail(r->error, "%s: no memory for the %u frames of the sprite pack at byte %zu", r->path,
                         frame_count, start);
    // The table is stored before it is filled. On any later failure pack_load clears the pointer
    // again.
    pack->frames = frames;
    // Frames that use the pack palette point at this colour map and at pack->palette, so the pack
    // must stay where it is.
    colour_map_from_palette(pack->palette, &pack->colour_map, format);

    // Size of the pixel block each frame draws from, to hold shared frames to their block.
    std::vector<uint64_t> block_size(frame_count);
    for (int32_t i = 0; i < frame_count; i++) {
        auto* frame = table_get<SpriteFrame>(frames, i);
        size_t frame_start = r->pos;
        if (!reader_need(r, FRAME_HEADER_FIXED, "the header of frame %d", i))
            return false;
        frame->group = reader_u16_at(r, frame_start);
        frame->index = reader_u16_at(r, frame_start + 2);
        frame->width = reader_u16_at(r, frame_start + 4);
        frame->height = reader_u16_at(r, frame_start + 6);
        frame->hot_x = reader_i16_at(r, frame_start + 8);
        frame->hot_y = reader_i16_at(r, frame_start + 10);
        uint32_t own_pixels = reader_u32_at(r, frame_start + 12);
        uint16_t shared = reader_u16_at(r, frame_start + 16);
        frame->uses_pack_palette = reader_u8_at(r, frame_start + 18);
        frame->pixels = nullptr;
        frame->palette = nullptr;
        frame->colour_map = nullptr;
        r->pos = frame_start + FRAME_HEADER_FIXED;
        if (!reader_seek_item(r, frame_start, frame_header_length, "the header of frame %d", i))
            return false;
        uint64_t area = static_cast<uint64_t>(frame->width) * static_cast<uint64_t>(frame->height);

        // A frame without its own pixels borrows pixels, palette and colour map from an earlier,
        // already filled frame. The frame's area may not exceed that frame's block. For example, a
        // 4x4 frame may share a 20-pixel block, but a 5x5 frame may not.
        if (own_pixels == 0) {
            if (shared >= i)
                return load_fail(r->error, "%s: frame %d at byte %zu shares the pixels of frame %u, which is not an "
                                 "earlier frame", r->path, i, frame_start, shared);
            if (area > block_size[shared])
                return load_fail(r->error, "%s: frame %d at byte %zu is %dx%d, larger than the %llu pixels of frame %u "
                                 "whose pixels it shares", r->path, i, frame_start, frame->width, frame->height,
                                 static_cast<unsigned long long>(block_size[shared]), shared);
            const auto* source = table_get<SpriteFrame>(frames, shared);
            frame->pixels = source->pixels;
            frame->palette = source->palette;
            frame->colour_map = source->colour_map;
            block_size[i] = block_size[shared];
            continue;
        }

        // The bytes left must cover the least the rows can take, plus a private palette when the
        // frame has one. This check comes before the area bytes are allocated, so large dimensions
        // in a short file fail without allocating.
        uint64_t need = rle_min_bytes(frame->width, frame->height) + (frame->uses_pack_palette ? 0 : PALETTE_BYTES);
        if (need > r->size - r->pos)
            return load_fail(r->error, "%s: frame %d at byte %zu is %dx%d and needs at least %llu bytes of data, "
                             "but the file ends at byte %zu", r->path, i, frame_start, frame->width, frame->height,
                             static_cast<unsigned long long>(need), r->size);
        frame->pixels = static_cast<uint8_t*>(reader_alloc(r, area));
        if (!frame->pixels)
            return load_fail(r->error, "%s: no memory for the %dx%d pixels of frame %d at byte %zu", r->path,
                             frame->width, frame->height, i, frame_start);
        // The block size is recorded before the rows are decoded, because later frames may share
        // this block.
        block_size[i] = area;
        if (!rle_read_rows(r, frame->width, frame->height, frame->pixels, i))
            return false;
        if (frame->uses_pack_palette) {
            frame->palette = pack->palette;
            frame->colour_map = &pack->colour_map;
        } else {
            // A private palette is copied into reader-allocated memory and gets its own colour map
            // built from it.
            if (!reader_need(r, PALETTE_BYTES, "the palette of frame %d", i))
                return false;
            frame->palette = static_cast<uint8_t*>(reader_alloc(r, PALETTE_BYTES));
            frame->colour_map = static_cast<ColourMap*>(reader_alloc(r, sizeof(ColourMap)));
            if (!frame->palette || !frame->colour_map)
                return load_fail(r->error, "%s: no memory for the palette of frame %d at byte %zu", r->path, i,
                                 frame_start);
            std::memcpy(frame->palette, r->bytes + r->pos, PALETTE_BYTES);
            r->pos += PALETTE_BYTES;
            colour_map_from_palette(frame->palette, frame->colour_map, format);
        }
    }
    return true;
}

bool pack_load(const char* path, SpritePack* pack, const SDL_PixelFormat* format, LoadError* error)
{
    std::vector<uint8_t> bytes;
    if (!data_file_read(path, &bytes, error))
        return false;
    DataReader reader;
    reader_init(&reader, bytes.data(), bytes.size(), path, error);
    // After reader_release the frame pointer is cleared, so a failed load leaves the pack with no
    // frame table.
    if (!pack_read(&reader, pack, format)) {
        reader_release(&reader);
        pack->frames = nullptr;
        return false;
    }
    return true;
}

bool background_check(const SpritePack* pack, const char* path, LoadError* error)
{
    struct Needed {
        uint16_t group, index;
        const char* use;
    };
    // Only the presence of each key is checked, not its size. The first missing key is reported
    // with the use given here.
    static constexpr Needed needed[] = {
        {0, 0, "the title and menu picture"}, {1, 0, "round background 0"}, {1, 1, "round background 1"},
        {1, 2, "round background 2"},         {2, 0, "HUD icon 0"},         {2, 1, "HUD icon 1"},
    };
    for (const Needed& n : needed)
        if (pack_find_frame(pack, n.group, n.index) < 0)
            return load_fail(error, "%s: the sprite pack has no frame (%u, %u), %s", path, n.group, n.index, n.use);
    return true;
}
