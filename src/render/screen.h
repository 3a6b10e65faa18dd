// screen.h -- play-area geometry (size, pitch, clip rectangle, origin) and colour maps.
// Drawing works in play-area coordinates; the origin is added only when pixels are written.
#pragma once
#include <SDL.h>
#include <cstdint>

// 256 screen pixel values, one per palette index, exactly as SDL_MapRGB returns them.
struct ColourMap {
    uint32_t slots[256];
};

// Set once by start-up, only read afterwards. Zero at program start.
struct ScreenGeometry {
    int32_t screen_width, screen_height, screen_pitch;
    int32_t clip_left, clip_top, clip_right, clip_bottom;  // play-area coordinates, inclusive
    int32_t origin_x, origin_y;                            // screen position of play-area (0, 0)
};

extern ScreenGeometry screen_geometry;
// Pixel format of the screen surface, saved by start-up right after the video mode is set.
extern const SDL_PixelFormat* screen_format;
// The single text colour; filled by start-up after the font is loaded.
extern ColourMap font_colour_map;

void screen_set_origin(int32_t x, int32_t y);
void screen_set_size(int32_t width, int32_t height, int32_t pitch);
void screen_set_clip(int32_t left, int32_t top, int32_t right, int32_t bottom);

void colour_map_from_palette(const uint8_t* palette, ColourMap* map, const SDL_PixelFormat* format);
void colour_map_from_palette_scaled(const uint8_t* palette, ColourMap* map,
                                    const SDL_PixelFormat* format, float factor);
void colour_map_fill(uint8_t red, uint8_t green, uint8_t blue, ColourMap* map,
                     const SDL_PixelFormat* format);
