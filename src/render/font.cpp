// font.cpp -- the bitmap font: loading a glyph pack, mapping character codes to glyphs, drawing text.
#include "render/font.h"

#include <cstdarg>
#include <cstdio>

#include "render/draw.h"

BitmapFont game_font;

bool font_load(const char* path, BitmapFont* font, LoadError* error)
{
    if (!pack_load(path, &font->pack, screen_format, error))
        return false;
    font_build_glyph_map(font);
    return true;
}

void font_build_glyph_map(BitmapFont* font)
{
    for (int32_t code = 0; code < 256; code++) {
        int32_t position = pack_find_frame(&font->pack, 0, code);
        // Keeping only the low byte of a larger position would name some other frame.
        font->glyph_map[code] = position < 0 || position >= NO_GLYPH ? NO_GLYPH : static_cast<uint8_t>(position);
    }
}

void text_draw(int32_t x, int32_t y, const BitmapFont* font, const ColourMap* colour_map, void* dest,
               const char* format, ...)
{
    // vsnprintf cuts a longer message at TEXT_BUFFER_SIZE - 1 characters.
    char text[TEXT_BUFFER_SIZE];
    va_list args;
    va_start(args, format);
    int length = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (length < 0)
        return;

    int32_t pen = x;
    for (const char* p = text; *p; p++) {
        uint8_t glyph = font->glyph_map[static_cast<uint8_t>(*p)];
        // A code without a glyph is dropped and takes no room.
        if (glyph == NO_GLYPH)
            continue;
        // Null only for a font that was never loaded, whose map is all zero and whose pack is empty.
        const SpriteFrame* frame = table_get<SpriteFrame>(font->pack.frames, glyph);
        if (!frame)
            continue;
        draw_sprite(pen, y, frame, colour_map, dest, DRAW_TRANSPARENT);
        pen += frame->width - frame->hot_x;
    }
}
