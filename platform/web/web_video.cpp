// web_video.cpp -- the screen in the browser: the game draws into a 320x240 RGB565 surface in memory,
// as on every platform, and each present turns it into the canvas's RGBA, expanded the way the
// desktop's screenshots and kuvaro-sim's are, so the page shows the very same picture.
#include <emscripten.h>

#include <cstring>

#include "rgb565.h"
#include "web.h"

static uint16_t surface_pixels[WEB_SCREEN_W * WEB_SCREEN_H];
static uint8_t canvas_pixels[WEB_SCREEN_W * WEB_SCREEN_H * 4];
static SDL_Surface surface;
static bool video_open;

// The page puts canvas_pixels on its canvas (kuvaro-page.js).
EM_JS(void, js_present, (const uint8_t* rgba, int width, int height), {
    Module.kuvaro.present(HEAPU8, rgba, width, height);
});
EM_JS(void, js_set_title, (const char* title), {
    Module.kuvaro.setTitle(UTF8ToString(title));
});
EM_JS(void, js_show_cursor, (int shown), {
    Module.kuvaro.showCursor(shown != 0);
});

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    if (width != WEB_SCREEN_W || height != WEB_SCREEN_H || (bpp != 16 && bpp != 0)) {
        web_set_error("The page's canvas has only the mode 320x240 at 16 bits per pixel");
        return nullptr;
    }
    std::memset(surface_pixels, 0, sizeof surface_pixels);
    surface = SDL_Surface{};
    surface.flags = (flags & SDL_FULLSCREEN) | SDL_SWSURFACE;
    surface.format = rgb565_format();
    surface.w = WEB_SCREEN_W;
    surface.h = WEB_SCREEN_H;
    surface.pitch = WEB_SCREEN_W * 2;
    surface.pixels = surface_pixels;
    surface.clip_rect = {0, 0, WEB_SCREEN_W, WEB_SCREEN_H};
    surface.refcount = 1;
    video_open = true;
    return &surface;
}

int SDL_LockSurface(SDL_Surface* target)
{
    if (target)
        target->locked++;
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* target)
{
    if (target && target->locked > 0)
        target->locked--;
}

// The game presents the whole screen every time; so does this, whatever the rectangle.
void SDL_UpdateRect(SDL_Surface* target, Sint32, Sint32, Uint32, Uint32)
{
    if (target != &surface || !video_open)
        return;
    uint8_t* out = canvas_pixels;
    for (const uint16_t p : surface_pixels) {
        rgb565_widen(p, out);
        out[3] = 255;
        out += 4;
    }
    js_present(canvas_pixels, WEB_SCREEN_W, WEB_SCREEN_H);
    web_test_present();
}

void SDL_WM_SetCaption(const char* title, const char*)
{
    js_set_title(title ? title : "");
}

int SDL_ShowCursor(int toggle)
{
    static int shown = 1;
    const int before = shown;
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE) {
        shown = toggle;
        js_show_cursor(shown);
    }
    return before;
}
