// rgb565.h -- the 16-bit 5-6-5 screen that the simulated and the browser platforms give the game, as
// SDL 1.2 describes it, and the way its pixels widen to 8 bits a channel for pictures a person looks
// at (kuvaro-sim's screenshots, the browser's canvas), so that both show exactly the same colours.
#pragma once
#include <SDL.h>

#include <cstdint>

// The pixel format; SDL_MapRGB (which the same library answers) maps colours into it. Writable only
// because SDL's surface record holds its format by a plain pointer: nobody writes through it.
SDL_PixelFormat* rgb565_format();

// One pixel as 8-bit red, green and blue: c << 3 | c >> 2 for the 5-bit channels, c << 2 | c >> 4
// for the 6-bit one, so black stays 0 and white becomes 255.
inline void rgb565_widen(uint16_t pixel, uint8_t* rgb)
{
    const uint8_t r = pixel >> 11, g = (pixel >> 5) & 0x3F, b = pixel & 0x1F;
    rgb[0] = static_cast<uint8_t>(r << 3 | r >> 2);
    rgb[1] = static_cast<uint8_t>(g << 2 | g >> 4);
    rgb[2] = static_cast<uint8_t>(b << 3 | b >> 2);
}
