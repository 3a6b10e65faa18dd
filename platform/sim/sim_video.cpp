// sim_video.cpp -- the simulated screen: a 320x240 RGB565 surface in memory, its lock, the presents
// that copy it to the display (counted and captured), the caption and the mouse pointer.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "rgb565.h"
#include "sim_internal.h"

// The game's drawing buffer, row after row; both here and in SDL_UpdateRect a pixel is found at
// row * SIM_SCREEN_W + column.
static uint16_t surface_pixels[SIM_SCREEN_W * SIM_SCREEN_H];
// What the presents have copied so far: each present changes only the part inside its rectangle,
// so the rest keeps what earlier presents left.
static uint16_t display[SIM_SCREEN_W * SIM_SCREEN_H];
// A copy of display taken at the present whose count equals keep_number; sim_kept_present hands it
// out only once kept_ready is set.
static uint16_t kept[SIM_SCREEN_W * SIM_SCREEN_H];
// The one surface SDL_SetVideoMode gives out; the lock and present calls compare their target's
// address with it.
static SDL_Surface surface;
// Read only by the next SDL_SetVideoMode, where it picks SDL_HWSURFACE over SDL_SWSURFACE; a
// surface already open keeps its flags.
static bool must_lock;
// Compared with status->present_count, which nothing here resets; 0 keeps no present.
static int keep_number;
static bool kept_ready;

const SDL_PixelFormat* sim_screen_format()
{
    return rgb565_format();
}

void sim_set_must_lock(bool on)
{
    must_lock = on;
}

const uint16_t* sim_display()
{
    return display;
}

void sim_keep_present(int n)
{
    // The capture happens only when the count equals n exactly, so an n at or below the presents
    // already counted is never kept.
    keep_number = n;
    // Hides any earlier capture until the new one is taken.
    kept_ready = false;
}

const uint16_t* sim_kept_present()
{
    return kept_ready ? kept : nullptr;
}

// kept itself is not cleared; kept_ready being false keeps its old contents from being handed out.
void sim_video_reset()
{
    std::memset(surface_pixels, 0, sizeof surface_pixels);
    std::memset(display, 0, sizeof display);
    surface = SDL_Surface{};
    must_lock = false;
    keep_number = 0;
    kept_ready = false;
}

static const char* text_or_null(const char* text)
{
    return text ? text : "(null)";
}

SDL_Surface* SDL_SetVideoMode(int width, int height, int bpp, Uint32 flags)
{
    SimStatus* status = sim_status_mut();
    // Counted and recorded even when the call fails.
    status->video_mode_calls++;
    status->video_flags = flags;
    // SDL 1.2 starts its video part itself when asked for a mode first.
    status->init_flags |= SDL_INIT_VIDEO;
    SDL_Surface* result = nullptr;
    // A failure set up by the test takes precedence over the mode check.
    if (const char* failure = sim_video_failure())
        sim_set_error(failure);
    else if (width != SIM_SCREEN_W || height != SIM_SCREEN_H || (bpp != 16 && bpp != 0))
        sim_set_error("The simulated screen has only the mode 320x240 at 16 bits per pixel");
    else
        result = &surface;
    if (result) {
        // A new mode clears the drawing buffer but leaves display as the last present left it.
        std::memset(surface_pixels, 0, sizeof surface_pixels);
        surface = SDL_Surface{};
        // Of the requested flags only SDL_FULLSCREEN is kept.
        surface.flags = (flags & SDL_FULLSCREEN) | (must_lock ? SDL_HWSURFACE : SDL_SWSURFACE);
        surface.format = rgb565_format();
        surface.w = SIM_SCREEN_W;
        surface.h = SIM_SCREEN_H;
        surface.pitch = SIM_SCREEN_PITCH;
        surface.pixels = surface_pixels;
        surface.clip_rect = {0, 0, SIM_SCREEN_W, SIM_SCREEN_H};
        surface.refcount = 1;
        status->video_open = true;
    }
    sim_call_log("SDL_SetVideoMode(%d, %d, %d, 0x%x) = %s", width, height, bpp, flags,
                 result ? "screen" : "null");
    return result;
}

int SDL_LockSurface(SDL_Surface* target)
{
    SimStatus* status = sim_status_mut();
    status->lock_calls++;
    // lock_depth counts only locks of the screen; any other non-null surface gets only its own
    // locked count raised.
    if (target == &surface)
        status->lock_depth++;
    if (target)
        target->locked++;
    // Locking never fails here.
    return 0;
}

void SDL_UnlockSurface(SDL_Surface* target)
{
    SimStatus* status = sim_status_mut();
    // An unlock without a matching lock leaves both counts at zero rather than going below it.
    if (target == &surface && status->lock_depth > 0)
        status->lock_depth--;
    if (target && target->locked > 0)
        target->locked--;
}

void SDL_UpdateRect(SDL_Surface* target, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    SimStatus* status = sim_status_mut();
    // Before a mode is open nothing is copied or counted.
    if (target != &surface || !status->video_open)
        return;
    // An all-zero rectangle means the whole screen, as in SDL 1.2.
    if (x == 0 && y == 0 && w == 0 && h == 0) {
        w = SIM_SCREEN_W;
        h = SIM_SCREEN_H;
    }
    // In 64 bits, so x + w cannot wrap for any w; for example x = -10, w = 20 gives left 0 and
    // right 10.
    const int64_t left = std::max<int64_t>(0, x);
    const int64_t top = std::max<int64_t>(0, y);
    const int64_t right = std::min<int64_t>(SIM_SCREEN_W, int64_t{x} + w);
    const int64_t bottom = std::min<int64_t>(SIM_SCREEN_H, int64_t{y} + h);
    // A rectangle that lies wholly off-screen copies nothing but still counts as a present below.
    for (int64_t row = top; row < bottom && left < right; row++)
        std::memcpy(&display[row * SIM_SCREEN_W + left], &surface_pixels[row * SIM_SCREEN_W + left],
                    sizeof(uint16_t) * static_cast<size_t>(right - left));
    status->present_count++;
    // Counts presents made while the game still holds the screen lock.
    if (status->lock_depth > 0)
        status->presents_locked++;
    // Taken after the copy, so the captured picture includes this present's rectangle.
    if (keep_number != 0 && status->present_count == keep_number) {
        std::memcpy(kept, display, sizeof kept);
        kept_ready = true;
    }
    sim_hook_present();
}

void SDL_WM_SetCaption(const char* title, const char* icon)
{
    SimStatus* status = sim_status_mut();
    status->caption_set = true;
    // snprintf cuts a long title to the buffer's size; a null title is stored as the empty string,
    // while the log shows it as "(null)".
    std::snprintf(status->caption, sizeof status->caption, "%s", title ? title : "");
    std::snprintf(status->icon_caption, sizeof status->icon_caption, "%s", icon ? icon : "");
    sim_call_log("SDL_WM_SetCaption(\"%s\", \"%s\")", text_or_null(title), text_or_null(icon));
}

int SDL_ShowCursor(int toggle)
{
    SimStatus* status = sim_status_mut();
    const int before = status->cursor_shown;
    // Any other value, such as a query, changes nothing and only returns the current state.
    if (toggle == SDL_ENABLE || toggle == SDL_DISABLE)
        status->cursor_shown = toggle;
    sim_call_log("SDL_ShowCursor(%d) = %d", toggle, before);
    return before;
}
