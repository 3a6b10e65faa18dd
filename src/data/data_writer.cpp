// data_writer.cpp -- sprite packs and character files from plain descriptions.
// A stored length larger than the fixed part pads the item with zero bytes; a smaller one cuts the
// item short, so the next item overwrites its tail, which then has to be bytes no reader looks at.
#include "data/data_writer.h"

#include <cstring>

namespace {

// Every writer appends to this one buffer; a writer keeps the buffer size at an item's start so
// finish_item can set that item's stored length.
struct Out {
    std::vector<uint8_t> bytes;
};

void put_u8(Out& out, uint8_t v)
{
    out.bytes.push_back(v);
}

// Low byte first, the order reader_u16_at reads back.
void put_u16(Out& out, uint16_t v)
{
    out.bytes.push_back(static_cast<uint8_t>(v));
    out.bytes.push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so the four bytes are little-endian like reader_u32_at expects.
void put_u32(Out& out, uint32_t v)
{
    put_u16(out, static_cast<uint16_t>(v));
    put_u16(out, static_cast<uint16_t>(v >> 16));
}

void put_zeros(Out& out, size_t n)
{
    out.bytes.insert(out.bytes.end(), n, 0);
}

// A tag in the bytes the readers pass over, so a hex dump shows what each section is.
void put_tag(Out& out, const char* tag, size_t length)
{
    size_t n = std::strlen(tag);
    // A shorter tag is padded with zero bytes and a longer one is cut to length. For example,
    // "KUVAROSCH" in 73 bytes gives 9 letters and 64 zeros.
    for (size_t i = 0; i < length; i++)
        put_u8(out, i < n ? static_cast<uint8_t>(tag[i]) : 0);
}

// Makes the item that began at `start` exactly `stored` bytes long.
void finish_item(Out& out, size_t start, uint16_t stored)
{
    // resize pads with zeros when fewer than `stored` bytes were written and drops the surplus
    // when more were. A move's fixed part is 55 bytes, so the default move_length leaves it
    // unchanged.
    out.bytes.resize(start + stored, 0);
}

// A run of n equal pixels (1 to 63) is written as the byte 0xC0|n followed by the value. A single
// pixel below 0xC0 is written as one literal byte. Pixels past the end of `pixels` count as 0. For
// example, the row 7 7 7 200 9 becomes C3 07, C1 C8, 09.
void rle_write_rows(Out& out, const PackFrameSource& frame)
{
    for (int32_t row = 0; row < frame.height; row++) {
        int32_t column = 0;
        while (column < frame.width) {
            size_t at = static_cast<size_t>(row) * frame.width + column;
            uint8_t value = at < frame.pixels.size() ? frame.pixels[at] : 0;
            int32_t n = 1;
            // Runs stop at the end of the row, so no run spans two rows.
            while (n < 63 && column + n < frame.width) {
                size_t next = at + n;
                if ((next < frame.pixels.size() ? frame.pixels[next] : 0) != value)
                    break;
                n++;
            }
            // A lone value of 0xC0 or above would read as a run header, so it is written as a
            // one-pixel run.
            if (n == 1 && value < 0xC0) {
                put_u8(out, value);
            } else {
                put_u8(out, static_cast<uint8_t>(0xC0 | n));
                put_u8(out, value);
            }
            column += n;
        }
    }
    put_u8(out, 0);  // the byte after the rows
}

void pack_write_into(Out& out, const PackSource& source)
{
    // The fixed header is a 9-byte tag, a count, a 768-byte palette and two lengths: 783 bytes,
    // the default header_length.
    size_t start = out.bytes.size();
    put_tag(out, "KUVAROSSP", 9);
    put_u16(out, static_cast<uint16_t>(source.frames.size()));
    out.bytes.insert(out.bytes.end(), source.palette.begin(), source.palette.end());
    put_u16(out, source.header_length);
    put_u16(out, source.frame_header_length);
    finish_item(out, start, source.header_length);

    for (const PackFrameSource& frame : source.frames) {
        size_t frame_start = out.bytes.size();
        bool shared = frame.shared_from >= 0;
        put_u16(out, frame.group);
        put_u16(out, frame.index);
        put_u16(out, static_cast<uint16_t>(frame.width));
        put_u16(out, static_cast<uint16_t>(frame.height));
        put_u16(out, static_cast<uint16_t>(frame.hot_x));
        put_u16(out, static_cast<uint16_t>(frame.hot_y));
        // This is 1 for a coded frame and 0 for a shared one. A shared frame's source position
        // goes in the u16 that follows.
        put_u32(out, shared ? 0 : 1);
        put_u16(out, shared ? static_cast<uint16_t>(frame.shared_from) : 0);
        // This is 0 when the frame carries its own palette and 1 when it uses the pack palette.
        // With it the fixed frame header comes to 19 bytes.
        put_u8(out, frame.own_palette ? 0 : 1);
        finish_item(out, frame_start, source.frame_header_length);
        // A shared frame has no pixels or palette after its header.
        if (shared)
            continue;
        rle_write_rows(out, frame);
        if (frame.own_palette)
            out.bytes.insert(out.bytes.end(), frame.palette.begin(), frame.palette.end());
    }
}

// Each coordinate is stored shifted by the step's running offset in wrapping u16 arithmetic. For
// example, x1 = -3 at offset 10 is stored as 7.
void box_list_write(Out& out, const std::vector<HitBox>& boxes, uint16_t x, uint16_t y)
{
    put_u16(out, static_cast<uint16_t>(boxes.size()));
    for (const HitBox& box : boxes) {
        put_u16(out, static_cast<uint16_t>(static_cast<uint16_t>(box.x1) + x));
        put_u16(out, static_cast<uint16_t>(static_cast<uint16_t>(box.y1) + y));
        put_u16(out, static_cast<uint16_t>(static_cast<uint16_t>(box.x2) + x));
        put_u16(out, static_cast<uint16_t>(static_cast<uint16_t>(box.y2) + y));
    }
}

void move_table_write(Out& out, const CharacterSource& source)
{
    size_t start = out.bytes.size();
    put_tag(out, "KUVAROMOV", 9);
    put_u16(out, static_cast<uint16_t>(source.moves.size()));
    put_u16(out, source.move_table_header_length);
    put_u16(out, source.move_length);
    put_u16(out, source.step_length);
    finish_item(out, start, source.move_table_header_length);

    for (const MoveSource& move : source.moves) {
        size_t move_start = out.bytes.size();
        put_u16(out, move.id);
        put_u16(out, static_cast<uint16_t>(move.steps.size()));
        put_u16(out, static_cast<uint16_t>(move.loop_step));
        put_u8(out, move.stance);
        put_u16(out, move.trigger);
        put_zeros(out, 46);
        finish_item(out, move_start, source.move_length);

        // The file holds each step's offset from the move's origin: the running sum of displacements.
        uint16_t x = 0, y = 0;
        for (const StepSource& step : move.steps) {
            x = static_cast<uint16_t>(x + static_cast<uint16_t>(step.dx));
            y = static_cast<uint16_t>(y + static_cast<uint16_t>(step.dy));
            // Body boxes force both lists to be written, so an empty attack list then goes out
            // with count 0.
            int16_t lists = !step.body_boxes.empty() ? 2 : !step.attack_boxes.empty() ? 1 : 0;
            // The fields written here add up to 51 bytes, the default step_length.
            size_t step_start = out.bytes.size();
            put_u16(out, step.frame_group);
            put_u16(out, step.frame_index);
            put_u16(out, x);
            put_u16(out, y);
            put_u16(out, static_cast<uint16_t>(step.duration));
            put_u16(out, step.draw_flags);
            put_zeros(out, 4);
            put_u16(out, static_cast<uint16_t>(lists));
            put_u8(out, step.stance);
            put_u32(out, step.flags);
            put_zeros(out, 4);
            put_u16(out, static_cast<uint16_t>(step.ideal_distance));
            put_u16(out, static_cast<uint16_t>(step.score_value));
            put_u16(out, step.sound_group);
            put_u16(out, step.sound_index);
            put_u16(out, step.hit_sound_group);
            put_u16(out, step.hit_sound_index);
            put_zeros(out, 12);
            finish_item(out, step_start, source.step_length);
            if (lists >= 1)
                box_list_write(out, step.attack_boxes, x, y);
            if (lists >= 2)
                box_list_write(out, step.body_boxes, x, y);
        }
    }
}

void sound_bank_write(Out& out, const CharacterSource& source)
{
    size_t start = out.bytes.size();
    put_tag(out, "KUVAROSND", 9);
    put_u16(out, static_cast<uint16_t>(source.sounds.size()));
    put_u16(out, source.sound_header_length);
    put_u16(out, source.sound_entry_length);
    finish_item(out, start, source.sound_header_length);
    for (const SoundSource& sound : source.sounds) {
        size_t entry_start = out.bytes.size();
        put_u16(out, sound.group);
        put_u16(out, sound.index);
        // This size tells the reader how many sample bytes follow the entry header.
        put_u32(out, static_cast<uint32_t>(sound.data.size()));
        finish_item(out, entry_start, source.sound_entry_length);
        // The sample bytes follow the entry after its stored length, so padding lies between the
        // header and the data.
        out.bytes.insert(out.bytes.end(), sound.data.begin(), sound.data.end());
    }
}

}  // namespace

std::vector<uint8_t> pack_write(const PackSource& source)
{
    Out out;
    pack_write_into(out, source);
    return out.bytes;
}

std::vector<uint8_t> character_write(const CharacterSource& source)
{
    Out out;
    // The 73-byte tag plus the u16 length make the 75-byte default header. finish_item measures it
    // from byte 0 of the file.
    put_tag(out, "KUVAROSCH", 73);
    put_u16(out, source.header_length);
    finish_item(out, 0, source.header_length);
    // Sections follow in the order character_read takes them: pack, move table, sound bank.
    pack_write_into(out, source.pack);
    move_table_write(out, source);
    sound_bank_write(out, source);
    return out.bytes;
}
