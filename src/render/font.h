// font.h -- bitmap font: a sprite pack of glyphs and a map from character code to glyph frame.
#pragma once
#include <cstdint>
#include "data/load_error.h"
#include "data/sprite_pack.h"

constexpr uint8_t NO_GLYPH = 255;
constexpr int32_t TEXT_BUFFER_SIZE = 256;

struct BitmapFont {
    SpritePack pack;
    uint8_t glyph_map[256];  // position of the glyph frame of each code, or NO_GLYPH
};

// The game's one font, loaded by start-up.
extern BitmapFont game_font;

// Returns false with the sentence in error when the font pack is refused.
bool font_load(const char* path, BitmapFont* font, LoadError* error);
// Fills glyph_map from the frames of font's pack: the glyph of code c is frame (0, c). A frame at
// position 255 or beyond cannot be named by a map byte and counts as no glyph.
void font_build_glyph_map(BitmapFont* font);
void text_draw(int32_t x, int32_t y, const BitmapFont* font, const ColourMap* colour_map, void* dest,
               const char* format, ...) __attribute__((format(printf, 6, 7)));
