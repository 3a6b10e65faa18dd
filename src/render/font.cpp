// font.cpp -- bitmap font loading and text drawing.
#include "render/font.h"

BitmapFont game_font;

bool font_load(const char* path, BitmapFont*, LoadError* error)
{
    return load_fail(error, "%s: the font reader is not built yet", path);
}

void text_draw(int32_t, int32_t, const BitmapFont*, const ColourMap*, void*, const char*, ...) {}
