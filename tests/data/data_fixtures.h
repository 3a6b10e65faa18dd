// data_fixtures.h -- small packs and characters for the reader tests, and a byte builder for the
// hand-made files that the writer would never produce.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/data_reader.h"
#include "data/data_writer.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "rgb565.h"

// Appends values to a byte vector in little-endian order. Each method returns the builder, so a
// whole file can be written as one chain of calls.
struct ByteBuilder {
    std::vector<uint8_t> bytes;
    ByteBuilder& u8(uint8_t v)
    {
        bytes.push_back(v);
        return *this;
    }
    // The low byte goes first, so 0x1234 becomes 0x34, 0x12. u32 is built the same way from two
    // u16 halves, low half first.
    ByteBuilder& u16(uint16_t v) { return u8(static_cast<uint8_t>(v)).u8(static_cast<uint8_t>(v >> 8)); }
    ByteBuilder& u32(uint32_t v) { return u16(static_cast<uint16_t>(v)).u16(static_cast<uint16_t>(v >> 16)); }
    ByteBuilder& zeros(size_t n)
    {
        bytes.insert(bytes.end(), n, 0);
        return *this;
    }
    ByteBuilder& raw(const std::vector<uint8_t>& more)
    {
        bytes.insert(bytes.end(), more.begin(), more.end());
        return *this;
    }
};

// Overwrites two bytes that are already there, low byte first, so a stored field can be changed
// after the header is built. The caller must make sure at + 1 is inside the vector; the refusal
// tests patch the header length at byte 779 this way.
inline void put_u16_at(std::vector<uint8_t>& bytes, size_t at, uint16_t v)
{
    bytes[at] = static_cast<uint8_t>(v);
    bytes[at + 1] = static_cast<uint8_t>(v >> 8);
}

// 768 bytes, which is 256 entries of 3. Byte i is (i * 7 + seed) mod 256, so seed 1 starts 1, 8,
// 15, 22. The dump test checks for these as the hex 01080f16.
inline std::array<uint8_t, 768> fixture_palette(uint8_t seed)
{
    std::array<uint8_t, 768> palette{};
    for (size_t i = 0; i < palette.size(); i++)
        palette[i] = static_cast<uint8_t>(i * 7 + seed);
    return palette;
}

// The hot spot is at the middle of the width and at -height, so 5x4 gives (2, -4). Pixel i is 0xC5
// when i is a multiple of 5, and (i / 3) * seed otherwise. With seed 3 a frame starts C5 00 00 03.
// A width or height of 0 gives no pixels. 0xC5 is at or above 0xC0, so the coded rows cannot hold
// it as a plain literal.
inline PackFrameSource fixture_frame(uint16_t group, uint16_t index, int32_t width, int32_t height, uint8_t seed)
{
    PackFrameSource frame;
    frame.group = group;
    frame.index = index;
    frame.width = width;
    frame.height = height;
    frame.hot_x = width / 2;
    frame.hot_y = -height;
    for (int32_t i = 0; i < width * height; i++)
        frame.pixels.push_back(static_cast<uint8_t>(i % 5 == 0 ? 0xC5 : (i / 3) * seed));
    return frame;
}

// A pack with plain frames, a frame with a private palette, a shared frame, and the
// second fighter's palette (65000, 1).
inline PackSource fixture_pack()
{
    // The frames are kept in this order: two plain frames in group 0, one frame with a private
    // palette, one 4x2 frame that borrows frame 0's pixels, and the 0x0 frame that only carries a
    // palette. The tests find them by position (0 to 4).
    PackSource pack;
    pack.palette = fixture_palette(1);
    pack.frames.push_back(fixture_frame(0, 0, 5, 4, 3));
    pack.frames.push_back(fixture_frame(0, 1, 70, 2, 1));
    PackFrameSource own = fixture_frame(1, 0, 3, 3, 9);
    own.own_palette = true;
    own.palette = fixture_palette(50);
    pack.frames.push_back(own);
    PackFrameSource shared = fixture_frame(1, 1, 4, 2, 0);
    // A shared frame stores no pixels of its own. shared_from is the position of the earlier frame
    // whose 5x4 = 20 pixels it reads, and 4x2 = 8 of them fit.
    shared.pixels.clear();
    shared.shared_from = 0;
    pack.frames.push_back(shared);
    PackFrameSource alt = fixture_frame(ALT_PALETTE_GROUP, 1, 0, 0, 0);
    alt.own_palette = true;
    alt.palette = fixture_palette(99);
    pack.frames.push_back(alt);
    return pack;
}

// Each step uses frame group 0, lasts 4, has flags 1 and has no boxes. Callers change only what a
// test looks at.
inline StepSource fixture_step(uint16_t frame_index, int16_t dx, int16_t dy)
{
    StepSource step;
    step.frame_group = 0;
    step.frame_index = frame_index;
    step.dx = dx;
    step.dy = dy;
    step.duration = 4;
    step.flags = 1;
    return step;
}

// Every fixed move, one with boxes and a loop, and two sounds: a character the game can play.
inline CharacterSource fixture_character()
{
    CharacterSource source;
    source.pack = fixture_pack();
    // Gives one single-step move for each fixed id. The sheet test expects 17 rows, so the fixed
    // ids and the punch make 17 moves.
    for (int32_t id : FIXED_MOVE_IDS) {
        MoveSource move;
        move.id = static_cast<uint16_t>(id);
        move.steps.push_back(fixture_step(0, 0, 0));
        source.moves.push_back(move);
    }
    MoveSource punch;
    punch.id = 40;
    punch.trigger = 17;
    punch.loop_step = 1;
    punch.steps.push_back(fixture_step(0, 10, 0));
    StepSource hit = fixture_step(1, 15, -4);
    hit.attack_boxes = {{-13, -36, 5, -16}};
    hit.body_boxes = {{-5, -60, 5, 0}, {-8, -30, 8, -10}};
    hit.sound_group = 1;
    hit.sound_index = 2;
    // A duration of -1 and draw flags 0x8001 (32769 in the dump) are carried through unchanged, as
    // the dump test checks.
    hit.duration = -1;
    hit.draw_flags = 0x8001;
    punch.steps.push_back(hit);
    StepSource back = fixture_step(1, 0, 4);
    // This step has attack boxes but no body boxes, so the dump shows its body_boxes as null.
    back.attack_boxes = {{1, 2, 3, 4}};
    punch.steps.push_back(back);
    source.moves.push_back(punch);
    // Each sound is group, index and sample bytes. The dump reports sizes 5 and 3 for these two.
    source.sounds.push_back({1, 2, {1, 2, 3, 4, 5}});
    source.sounds.push_back({2, 1, {9, 8, 7}});
    return source;
}

// The character header and pack of a written character, without its move table and sound bank,
// so a test can append sections made by hand.
inline std::vector<uint8_t> header_and_pack()
{
    CharacterSource source;
    source.pack = fixture_pack();
    std::vector<uint8_t> bytes = character_write(source);
    // With no moves and no sounds, the written file ends in a 17-byte empty move table followed by
    // a 15-byte empty sound bank. These are the same lengths the hand-built sections in the sheet
    // test use, so cutting them leaves exactly the header and the pack.
    bytes.resize(bytes.size() - 17 - 15);
    return bytes;
}

// Reads bytes as the game reads a file of that name; the reader's blocks go back with the result.
struct PackResult {
    bool ok = false;
    LoadError error{};
    SpritePack pack{};
    DataReader reader{};
    // reader_init is given the address of this struct's error, and the read fills it in. For that
    // reason results are always created on the heap behind a unique_ptr and never moved.
    ~PackResult() { reader_release(&reader); }
};

inline std::unique_ptr<PackResult> read_pack(const std::vector<uint8_t>& bytes, const char* path = "bg/test.ssp")
{
    auto result = std::make_unique<PackResult>();
    reader_init(&result->reader, bytes.data(), bytes.size(), path, &result->error);
    result->ok = pack_read(&result->reader, &result->pack, rgb565_format());
    return result;
}

struct CharacterResult {
    bool ok = false;
    LoadError error{};
    Fighter fighter{};
    DataReader reader{};
    std::vector<uint32_t> sample_sizes;
    ~CharacterResult() { reader_release(&reader); }
};

inline std::unique_ptr<CharacterResult> read_character(const std::vector<uint8_t>& bytes,
                                                       const char* path = "chars/char01.sch")
{
    auto result = std::make_unique<CharacterResult>();
    reader_init(&result->reader, bytes.data(), bytes.size(), path, &result->error);
    // The vector sits in the same result, so it lives as long as the reader that is given its
    // address.
    result->reader.sample_sizes = &result->sample_sizes;
    result->ok = character_read(&result->reader, &result->fighter, rgb565_format());
    return result;
}

inline Move* move_by_id(const Fighter& fighter, int32_t id)
{
    // table_find_id gives -1 when no move has the id. The record table tests show that -1 is out
    // of range and gives null, so a missing move comes back as null.
    return table_get<Move>(fighter.moves, table_find_id(fighter.moves, id));
}

inline MoveStep* step_of(const Fighter& fighter, int32_t id, int32_t s)
{
    Move* move = move_by_id(fighter, id);
    // Gives null when the move is missing or when s is not one of its steps.
    return move ? table_get<MoveStep>(move->steps, s) : nullptr;
}
