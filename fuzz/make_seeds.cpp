// make_seeds.cpp -- writes the fuzzers' starting corpus: small packs and characters made with the
// game's own writer that between them use every feature of the two formats; small hand-made WAV
// images at the edges of what the sample loader accepts; key scripts; and the sound images inside
// a real character file.
// usage: fuzz_seeds PACK_DIR CHARACTER_DIR [SAMPLE_DIR SCRIPT_DIR [CHARACTER_FILE]]
#include <cstdio>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/data_reader.h"
#include "data/data_writer.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"

extern const char* fuzz_sample_dump_dir;

namespace {

// On a file that will not open, prints the reason and returns, so the remaining seeds are still
// written.
void save(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return;
    }
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// The hot spot is the bottom centre. Every seventh pixel is 0xC5 and the rest are i/4: at width
// 70, pixel 7 is 0xC5 and pixel 8 is 2. A zero width or height gives no pixels.
PackFrameSource frame(uint16_t group, uint16_t index, int32_t width, int32_t height)
{
    PackFrameSource f;
    f.group = group;
    f.index = index;
    f.width = width;
    f.height = height;
    f.hot_x = width / 2;
    f.hot_y = height;
    for (int32_t i = 0; i < width * height; i++)
        f.pixels.push_back(static_cast<uint8_t>(i % 7 == 0 ? 0xC5 : i / 4));
    return f;
}

// Five frames: two plain ones in group 0, one of them 70 wide; one with its own palette and entry
// 3 changed to 200; one with shared_from set to 2; and a 0 by 0 frame with its own palette in
// ALT_PALETTE_GROUP.
PackSource small_pack()
{
    PackSource pack;
    pack.frames.push_back(frame(0, 0, 3, 2));
    pack.frames.push_back(frame(0, 1, 70, 1));
    PackFrameSource own = frame(1, 0, 2, 2);
    own.own_palette = true;
    own.palette[3] = 200;
    pack.frames.push_back(own);
    PackFrameSource shared = frame(1, 1, 2, 1);
    shared.shared_from = 2;
    pack.frames.push_back(shared);
    PackFrameSource alt = frame(ALT_PALETTE_GROUP, 1, 0, 0);
    alt.own_palette = true;
    pack.frames.push_back(alt);
    return pack;
}

// Every step gets flags 1; the frame group is left as StepSource sets it.
StepSource step(uint16_t index, int16_t dx, int16_t dy)
{
    StepSource s;
    s.frame_index = index;
    s.dx = dx;
    s.dy = dy;
    s.flags = 1;
    return s;
}

// Sixteen one-step moves with the listed ids, then move 40 with trigger 17, loop step 1 and three
// steps that between them carry attack boxes, body boxes and a sound reference. Two sound entries
// follow: (1, 2) is six bytes starting "RIFF" and (2, 1) is three bytes.
CharacterSource small_character()
{
    CharacterSource c;
    c.pack = small_pack();
    for (uint16_t id : {0, 1, 2, 3, 4, 5, 11, 20, 21, 22, 30, 31, 100, 101, 103, 104}) {
        MoveSource move;
        move.id = id;
        move.steps.push_back(step(0, 0, 0));
        c.moves.push_back(move);
    }
    MoveSource punch;
    punch.id = 40;
    punch.trigger = 17;
    punch.loop_step = 1;
    punch.steps.push_back(step(0, 10, 0));
    StepSource hit = step(1, 15, -4);
    hit.attack_boxes = {{-13, -36, 5, -16}};
    hit.body_boxes = {{-5, -60, 5, 0}, {-8, -30, 8, -10}};
    hit.sound_group = 1;
    hit.sound_index = 2;
    punch.steps.push_back(hit);
    StepSource back = step(1, 0, 4);
    back.body_boxes = {{1, 2, 3, 4}};
    punch.steps.push_back(back);
    c.moves.push_back(punch);
    c.sounds.push_back({1, 2, {'R', 'I', 'F', 'F', 0, 0}});
    c.sounds.push_back({2, 1, {9, 8, 7}});
    return c;
}

// Little-endian, and only the low 16 bits are kept: 0x1234 is written as 34 12.
void put16(std::vector<uint8_t>* out, uint32_t v)
{
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

// Low half first, so 22050 (0x5622) is written as 22 56 00 00.
void put32(std::vector<uint8_t>* out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

void put_tag(std::vector<uint8_t>* out, const char* tag)
{
    out->insert(out->end(), tag, tag + 4);
}

// The defaults are a PCM mono image, 16-bit at 22050 Hz, with 40 frames.
struct WavShape {
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    uint32_t frames = 40;
    bool extensible = false;     // format tag 0xFFFE with the sub-format after the usual fields
    bool odd_chunk_first = false; // an unknown chunk of odd length, padded, before the format
    bool data_first = false;     // the samples come before the format
    int32_t data_size_delta = 0; // the data chunk claims more (or fewer) bytes than it holds
};

// The fmt body holds tag, channels, rate, byte rate (rate times block), block align and bits.
// Stereo 8-bit at 44100 gives block 2 and byte rate 88200.
std::vector<uint8_t> wav(const WavShape& shape)
{
    std::vector<uint8_t> fmt, data, out;
    put16(&fmt, shape.extensible ? 0xFFFE : shape.tag);
    put16(&fmt, shape.channels);
    put32(&fmt, shape.rate);
    const uint16_t block = static_cast<uint16_t>(shape.channels * shape.bits / 8);
    put32(&fmt, shape.rate * block);
    put16(&fmt, block);
    put16(&fmt, shape.bits);
    // The extension size is 22, followed by valid bits, channel mask 3 and the sub-format: the
    // real tag plus 14 filler bytes, making 16.
    if (shape.extensible) {
        put16(&fmt, 22);
        put16(&fmt, shape.bits);
        put32(&fmt, 3);
        put16(&fmt, shape.tag);
        for (int i = 0; i < 14; i++)
            fmt.push_back(static_cast<uint8_t>(i));
    }
    // The data chunk holds frames times block bytes, for example 80 for the default 40 mono 16-bit
    // frames.
    for (uint32_t i = 0; i < shape.frames * block; i++)
        data.push_back(static_cast<uint8_t>((i * 37) ^ (i >> 3)));
    std::vector<uint8_t> chunks;
    // The size field is the body length plus delta, while the body is written whole, so a nonzero
    // delta makes the header disagree with the bytes. An odd body gets a pad byte that its size
    // does not count.
    auto chunk = [&](const char* tag, const std::vector<uint8_t>& body, int32_t delta) {
        put_tag(&chunks, tag);
        put32(&chunks, static_cast<uint32_t>(static_cast<int32_t>(body.size()) + delta));
        chunks.insert(chunks.end(), body.begin(), body.end());
        if (body.size() & 1)
            chunks.push_back(0);
    };
    if (shape.odd_chunk_first)
        chunk("LIST", {'I', 'N', 'F', 'O', 'x'}, 0);
    if (shape.data_first)
        chunk("data", data, shape.data_size_delta);
    chunk("fmt ", fmt, 0);
    if (!shape.data_first)
        chunk("data", data, shape.data_size_delta);
    put_tag(&out, "RIFF");
    // The +4 counts the "WAVE" tag, which sits inside the RIFF body.
    put32(&out, static_cast<uint32_t>(chunks.size() + 4));
    put_tag(&out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

void sample_seeds(const std::string& dir)
{
    // Designated initializers must follow WavShape's member order, which every entry here keeps.
    const std::pair<const char*, WavShape> shapes[] = {
        {"mono16", {}},
        {"stereo8", {.channels = 2, .rate = 44100, .bits = 8}},
        {"slowest", {.rate = 1000, .frames = 3}},
        {"fastest", {.channels = 2, .rate = 192000, .frames = 200}},
        {"one_frame", {.frames = 1}},
        {"no_frames", {.frames = 0}},
        {"extensible", {.channels = 2, .extensible = true}},
        {"odd_chunk", {.bits = 8, .frames = 7, .odd_chunk_first = true}},
        {"data_first", {.data_first = true}},
        {"data_overstated", {.data_size_delta = 6}},
        {"data_understated", {.channels = 2, .data_size_delta = -3}},
        {"float_tag", {.tag = 3, .bits = 16}},
    };
    for (const auto& [name, shape] : shapes)
        save(dir + "/" + name + ".wav", wav(shape));
    // A RIFF header whose size covers only "WAVE", with no chunks after it.
    save(dir + "/riff_only.wav", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E'});
    save(dir + "/ogg_capture.ogg", {'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0, 0, 0, 0, 0});
}

void script_seeds(const std::string& dir)
{
    // These cover comments and blank lines, CRLF endings, key names in both cases, a ms value
    // equal to the largest 32-bit unsigned number, a frame one past the largest 64-bit value, an
    // unknown action, and a last line with no newline.
    const std::pair<const char*, const char*> scripts[] = {
        {"menu", "ms=100 down space     # any key ends the title\nms=200 down 2\nframe=10 down d\n"
                 "frame=70 up d\nframe=200 down escape\nms=60000 down 4\n"},
        {"keypad", "frame=1 down [7]\nframe=2 up [7]\nframe=3 down right shift\r\nframe=4 up RIGHT SHIFT\n"},
        {"edges", "\n  # only a comment\n\tms=0 down q\nms=4294967295 up q\nframe=18446744073709551616 down q\n"},
        {"refused", "ms=1 sideways q\n"},
        {"no_newline", "frame=5 down left"},
    };
    for (const auto& [name, text] : scripts) {
        const std::string bytes(text);
        save(dir + "/" + name + ".txt", std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }
}

// The sound images inside a character file, as the reader hands them to the sound library.
void character_samples(const std::string& dir, const std::string& path)
{
    // Reads the whole file in 64 KiB pieces before parsing.
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::perror(path.c_str());
        return;
    }
    std::vector<uint8_t> bytes;
    uint8_t chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.insert(bytes.end(), chunk, chunk + got);
    std::fclose(file);
    static SDL_PixelFormat format{};
    static Fighter fighter;
    LoadError error{};
    DataReader reader;
    reader_init(&reader, bytes.data(), bytes.size(), path.c_str(), &error);
    // The dump directory is set only around character_read, so only the images this file hands to
    // FSOUND_Sample_Load are saved as sample-N.wav. It is cleared before dir goes out of scope.
    fuzz_sample_dump_dir = dir.c_str();
    // A read that fails part way still keeps the images saved before the failure.
    if (!character_read(&reader, &fighter, &format))
        std::fprintf(stderr, "%s\n", error.text);
    fuzz_sample_dump_dir = nullptr;
    reader_release(&reader);
}

}  // namespace

int main(int argc, char** argv)
{
    // Takes 2, 4 or 5 arguments: the pack and character directories, then the sample and script
    // directories, then a character file.
    if (argc != 3 && argc != 5 && argc != 6) {
        std::fprintf(stderr, "usage: fuzz_seeds PACK_DIR CHARACTER_DIR [SAMPLE_DIR SCRIPT_DIR [CHARACTER_FILE]]\n");
        return 2;
    }
    std::string packs = argv[1], characters = argv[2];

    save(packs + "/small.ssp", pack_write(small_pack()));
    PackSource padded = small_pack();
    // The same pack with its header lengths set to 790 and 25.
    padded.header_length = 790;
    padded.frame_header_length = 25;
    save(packs + "/padded.ssp", pack_write(padded));
    PackSource empty;
    save(packs + "/empty.ssp", pack_write(empty));
    PackSource flat;
    // Frames with zero width, zero height and a width of 130.
    flat.frames.push_back(frame(2, 0, 0, 5));
    flat.frames.push_back(frame(2, 1, 5, 0));
    flat.frames.push_back(frame(2, 2, 130, 3));
    save(packs + "/flat.ssp", pack_write(flat));

    save(characters + "/small.sch", character_write(small_character()));
    CharacterSource lengths = small_character();
    // The same character written with its record lengths set to explicit values.
    lengths.header_length = 80;
    lengths.move_length = 57;
    lengths.step_length = 40;
    lengths.sound_entry_length = 12;
    save(characters + "/lengths.sch", character_write(lengths));
    // One move, with no pack frames and no sounds.
    CharacterSource bare;
    MoveSource move;
    move.id = 9;
    move.steps.push_back(step(0, 1, 1));
    bare.moves.push_back(move);
    save(characters + "/bare.sch", character_write(bare));

    if (argc >= 5) {
        sample_seeds(argv[3]);
        script_seeds(argv[4]);
    }
    // The character's sound images go into SAMPLE_DIR, beside the hand-made WAV images.
    if (argc == 6)
        character_samples(argv[3], argv[5]);
    return 0;
}
