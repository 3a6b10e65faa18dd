// data_writer.h -- writes sprite packs and character files from plain descriptions.
// Used by the content build, by kuvaro-data and by the tests; never by the game while it plays.
// A file written from a description and read back gives the records the description names.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "data/character.h"

struct PackFrameSource {
    uint16_t group = 0;
    uint16_t index = 0;
    int32_t width = 0;            // written as u16
    int32_t height = 0;           // written as u16
    int32_t hot_x = 0;            // written as i16
    int32_t hot_y = 0;
    std::vector<uint8_t> pixels;  // width * height palette indices, run-length coded on writing
    bool own_palette = false;     // true: `palette` follows the pixels as the frame's private palette
    std::array<uint8_t, 768> palette{};
    int32_t shared_from = -1;     // >= 0: a shared frame using the pixels of that earlier position
};

struct PackSource {
    std::array<uint8_t, 768> palette{};
    std::vector<PackFrameSource> frames;
    uint16_t header_length = 783;       // stored lengths: larger ones pad with zero bytes
    uint16_t frame_header_length = 19;
};

struct StepSource {
    uint16_t frame_group = 0;
    uint16_t frame_index = 0;
    int16_t dx = 0;               // displacement on entering the step; the file stores running offsets
    int16_t dy = 0;
    int16_t duration = 1;
    uint16_t draw_flags = 0;
    uint8_t stance = 0;
    uint32_t flags = 0;
    int16_t ideal_distance = 0;
    int16_t score_value = 0;
    uint16_t sound_group = NO_SOUND_GROUP;
    uint16_t sound_index = 0;
    uint16_t hit_sound_group = NO_SOUND_GROUP;
    uint16_t hit_sound_index = 0;
    // Boxes relative to the fighter's anchor, as the loader stores them. The box-list count written
    // is 2 when there are body boxes, 1 when there are only attack boxes, 0 otherwise.
    std::vector<HitBox> attack_boxes;
    std::vector<HitBox> body_boxes;
};

struct MoveSource {
    uint16_t id = 0;
    int16_t loop_step = -1;
    uint8_t stance = 0;
    uint16_t trigger = 0;
    std::vector<StepSource> steps;
};

struct SoundSource {
    uint16_t group = 0;
    uint16_t index = 0;
    std::vector<uint8_t> data;    // a complete sound file image (WAV or OGG)
};

struct CharacterSource {
    PackSource pack;
    std::vector<MoveSource> moves;
    std::vector<SoundSource> sounds;
    uint16_t header_length = 75;
    uint16_t move_table_header_length = 17;
    uint16_t move_length = 55;
    uint16_t step_length = 51;
    uint16_t sound_header_length = 15;
    uint16_t sound_entry_length = 8;
};

std::vector<uint8_t> pack_write(const PackSource& source);
std::vector<uint8_t> character_write(const CharacterSource& source);
