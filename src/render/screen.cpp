// screen.cpp -- the play-area geometry setters and the colour-map builders.
#include "render/screen.h"

ScreenGeometry screen_geometry;
const SDL_PixelFormat* screen_format;
ColourMap font_colour_map;

void screen_set_origin(int32_t x, int32_t y)
{
    screen_geometry.origin_x = x;
    screen_geometry.origin_y = y;
}

// Re-clamping only narrows: growing the size later does not widen a clip that an earlier, smaller
// size cut down, so set the clip again after the final size.
void screen_set_size(int32_t width, int32_t height, int32_t pitch)
{
    ScreenGeometry& g = screen_geometry;
    g.screen_width = width;
    g.screen_height = height;
    g.screen_pitch = pitch;
    // The stored rectangle may no longer fit the new size.
    screen_set_clip(g.clip_left, g.clip_top, g.clip_right, g.clip_bottom);
}

// Clamps each edge to the screen, e.g. width 256 turns right 300 into 255; left above right is
// kept as given. Before any size is set the width is zero, so right becomes -1.
void screen_set_clip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    ScreenGeometry& g = screen_geometry;
    g.clip_left = left < 0 ? 0 : left;
    g.clip_top = top < 0 ? 0 : top;
    g.clip_right = right > g.screen_width - 1 ? g.screen_width - 1 : right;
    g.clip_bottom = bottom > g.screen_height - 1 ? g.screen_height - 1 : bottom;
}

void colour_map_from_palette(const uint8_t* palette, ColourMap* map, const SDL_PixelFormat* format)
{
    // The palette holds 256 RGB triples, 768 bytes, in red, green, blue order.
    for (int i = 0; i < 256; i++)
        map->slots[i] = SDL_MapRGB(format, palette[i * 3], palette[i * 3 + 1],
                                   palette[i * 3 + 2]);
}

void colour_map_from_palette_scaled(const uint8_t* palette, ColourMap* map, const SDL_PixelFormat* format,
                                    float factor)
{
    // Truncates toward zero: a factor of 0.5 turns 255 into 127.
    auto scale = [factor](uint8_t c) { return static_cast<uint8_t>(static_cast<int>(c * factor)); };
    for (int i = 0; i < 256; i++)
        map->slots[i] = SDL_MapRGB(format, scale(palette[i * 3]),
                                   scale(palette[i * 3 + 1]), scale(palette[i * 3 + 2]));
}

void colour_map_fill(uint8_t red, uint8_t green, uint8_t blue, ColourMap* map, const SDL_PixelFormat* format)
{
    // Mapped once, so every palette index draws the same colour.
    uint32_t pixel = SDL_MapRGB(format, red, green, blue);
    for (uint32_t& slot : map->slots)
        slot = pixel;
}
