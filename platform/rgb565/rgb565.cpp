// rgb565.cpp -- the 5-6-5 pixel format of the simulated and the browser screens, and SDL_MapRGB into it.
#include "rgb565.h"

static SDL_PixelFormat format = [] {
    SDL_PixelFormat f{};
    f.BitsPerPixel = 16;
    f.BytesPerPixel = 2;
    f.Rloss = 3; f.Gloss = 2; f.Bloss = 3; f.Aloss = 8;
    f.Rshift = 11; f.Gshift = 5; f.Bshift = 0;
    f.Rmask = 0xF800; f.Gmask = 0x07E0; f.Bmask = 0x001F;
    return f;
}();

SDL_PixelFormat* rgb565_format()
{
    return &format;
}

Uint32 SDL_MapRGB(const SDL_PixelFormat* const format, const Uint8 r, const Uint8 g, const Uint8 b)
{
    return (static_cast<Uint32>(r >> format->Rloss) << format->Rshift) |
           (static_cast<Uint32>(g >> format->Gloss) << format->Gshift) |
           (static_cast<Uint32>(b >> format->Bloss) << format->Bshift);
}
