// sprite_pack.h -- the in-memory sprite pack: palette, colour map and frames keyed by (group, index).
#pragma once
#include <SDL.h>
#include <cstdint>
#include "data/load_error.h"
#include "data/record_table.h"
#include "render/screen.h"

// Frames of this group in a character pack are alternate palettes, not pictures.
constexpr uint16_t ALT_PALETTE_GROUP = 65000;

struct SpriteFrame {
    uint16_t group;
    uint16_t index;
    int32_t width;
    int32_t height;
    int32_t hot_x;               // hot spot column, may lie outside the frame
    int32_t hot_y;               // hot spot row
    uint8_t uses_pack_palette;   // as read from the file
    uint8_t* pixels;             // width * height palette indices, top row first
    uint8_t* palette;            // 768 bytes: the pack's, or the frame's own
    ColourMap* colour_map;       // the pack's, or the frame's own
};

// Held by value inside its owner and never moved: frames point into it.
struct SpritePack {
    uint8_t palette[768];
    ColourMap colour_map;
    RecordTable* frames;  // of SpriteFrame
};

// Position of the first frame with that key, or -1.
int32_t pack_find_frame(const SpritePack* pack, int32_t group, int32_t index);
// The frame with that key, or null.
SpriteFrame* pack_frame(const SpritePack* pack, int32_t group, int32_t index);

// Reads a whole .ssp file. On a missing or damaged file returns false with the sentence in error.
bool pack_load(const char* path, SpritePack* pack, const SDL_PixelFormat* format, LoadError* error);

// Whether the background pack holds every frame the game draws: (0,0), (1,0..2), (2,0..1).
bool background_check(const SpritePack* pack, const char* path, LoadError* error);
