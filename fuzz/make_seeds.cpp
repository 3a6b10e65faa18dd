// make_seeds.cpp -- writes the fuzzers' starting corpus with the game's own writer: small packs and
// characters that between them use every feature of the two formats.
// usage: fuzz_seeds PACK_DIR CHARACTER_DIR
#include <cstdio>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "data/sprite_pack.h"

namespace {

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

StepSource step(uint16_t index, int16_t dx, int16_t dy)
{
    StepSource s;
    s.frame_index = index;
    s.dx = dx;
    s.dy = dy;
    s.flags = 1;
    return s;
}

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

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: fuzz_seeds PACK_DIR CHARACTER_DIR\n");
        return 2;
    }
    std::string packs = argv[1], characters = argv[2];

    save(packs + "/small.ssp", pack_write(small_pack()));
    PackSource padded = small_pack();
    padded.header_length = 790;
    padded.frame_header_length = 25;
    save(packs + "/padded.ssp", pack_write(padded));
    PackSource empty;
    save(packs + "/empty.ssp", pack_write(empty));
    PackSource flat;
    flat.frames.push_back(frame(2, 0, 0, 5));
    flat.frames.push_back(frame(2, 1, 5, 0));
    flat.frames.push_back(frame(2, 2, 130, 3));
    save(packs + "/flat.ssp", pack_write(flat));

    save(characters + "/small.sch", character_write(small_character()));
    CharacterSource lengths = small_character();
    lengths.header_length = 80;
    lengths.move_length = 57;
    lengths.step_length = 40;
    lengths.sound_entry_length = 12;
    save(characters + "/lengths.sch", character_write(lengths));
    CharacterSource bare;
    MoveSource move;
    move.id = 9;
    move.steps.push_back(step(0, 1, 1));
    bare.moves.push_back(move);
    save(characters + "/bare.sch", character_write(bare));
    return 0;
}
