// draw_bench.cpp -- draw_sprite against SDL's own blitter: the same frames at the same places on the
// same 16-bit screen, in one run, so that the ratio says how our blitters stand against SDL's.
//
// SDL's peers: the 8-bit surface with the same palette and colour key 0 (its keyed 8-to-16-bit blit),
// that surface converted to the screen's format with a run-length coded colour key (its RLE path),
// and the 8-bit surface without a key (its opaque blit). SDL cannot mirror, so for the mirrored case
// its peers draw the unmirrored frame: the least work SDL could do for the same picture.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "render/draw.h"
#include "render/screen.h"

namespace {

constexpr int FIGHTER_W = 64;
constexpr int FIGHTER_H = 96;
constexpr int BACKGROUND_W = 256;
constexpr int BACKGROUND_H = 192;
constexpr int INTERLEAVED_ROUNDS = 40;

enum Peer { KUVARO, SDL_KEYED, SDL_RLE, SDL_OPAQUE, PEER_COUNT };
const char* const PEER_NAMES[PEER_COUNT] = {"kuvaro", "sdl_keyed", "sdl_rle", "sdl_opaque"};

struct Picture {
    SpriteFrame frame;
    std::vector<uint8_t> pixels;
    SDL_Surface* keyed;   // 8-bit, colour key 0
    SDL_Surface* rle;     // screen format, run-length coded colour key
    SDL_Surface* opaque;  // 8-bit, no key
};

struct Case {
    const char* name;
    Picture* picture;
    int32_t x, y, flags;   // the draw_sprite call
    int peers[2];          // SDL's peers drawing the same picture; -1 for none
    int64_t pixels;        // pixels inside the clip rectangle, per draw
    double rate[PEER_COUNT];  // best Mpixel/s seen
};

SDL_Surface* screen;
ColourMap colour_map;
SDL_Color palette[256];
Picture fighter, background;

// Index 0 is magenta, a colour no other entry comes near, so the converted RLE surface can key on it.
void make_palette()
{
    for (int i = 0; i < 256; i++) {
        palette[i].r = static_cast<Uint8>(i * 7 % 200);
        palette[i].g = static_cast<Uint8>(64 + i * 13 % 190);
        palette[i].b = static_cast<Uint8>(i * 29 % 200);
    }
    palette[0] = SDL_Color{255, 0, 255, 0};
    for (int i = 0; i < 256; i++)
        colour_map.slots[i] = SDL_MapRGB(screen->format, palette[i].r, palette[i].g, palette[i].b);
}

// A standing figure: head, trunk, one arm forward, two legs apart; everything else index 0. Rows thus
// hold one to three solid runs between long transparent ones, as a fighter's frames do.
uint8_t figure_pixel(int c, int r)
{
    auto inside = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    int dx = c - 30, dy = r - 10;
    bool head = dx * dx + dy * dy <= 81;
    bool trunk = inside(r, 20, 55) && inside(c, 20 + (r - 20) / 12, 40 - (r - 20) / 12);
    bool arm = inside(r, 24, 31) && inside(c, 40, 62);
    bool leg_l = inside(r, 56, 95) && inside(c, 22 - (r - 56) / 3, 29 - (r - 56) / 4);
    bool leg_r = inside(r, 56, 95) && inside(c, 32 + (r - 56) / 4, 39 + (r - 56) / 3);
    if (!(head || trunk || arm || leg_l || leg_r))
        return 0;
    return static_cast<uint8_t>(1 + (c * 3 + r * 5) % 254);
}

void make_picture(Picture* p, int w, int h, bool figure)
{
    p->pixels.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            p->pixels[static_cast<size_t>(r) * w + c] =
                figure ? figure_pixel(c, r) : static_cast<uint8_t>((c ^ (r * 3)) + r / 8);
    p->frame = SpriteFrame{};
    p->frame.width = w;
    p->frame.height = h;
    p->frame.hot_x = figure ? 30 : 0;
    p->frame.hot_y = figure ? h - 1 : 0;
    p->frame.pixels = p->pixels.data();

    auto surface_8bit = [&] {
        SDL_Surface* s = SDL_CreateRGBSurfaceFrom(p->pixels.data(), w, h, 8, w, 0, 0, 0, 0);
        if (!s) {
            std::fprintf(stderr, "draw_bench: SDL_CreateRGBSurfaceFrom failed: %s\n", SDL_GetError());
            std::exit(1);
        }
        SDL_SetColors(s, palette, 0, 256);
        return s;
    };
    p->opaque = surface_8bit();
    p->keyed = surface_8bit();
    SDL_SetColorKey(p->keyed, SDL_SRCCOLORKEY, 0);
    p->rle = SDL_DisplayFormat(p->keyed);
    if (!p->rle) {
        std::fprintf(stderr, "draw_bench: SDL_DisplayFormat failed: %s\n", SDL_GetError());
        std::exit(1);
    }
    SDL_SetColorKey(p->rle, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(p->rle->format, 255, 0, 255));
}

void setup_screen()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0) {
        std::fprintf(stderr, "draw_bench: SDL_Init failed: %s\n", SDL_GetError());
        std::exit(1);
    }
    screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!screen || screen->format->BitsPerPixel != 16)
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!screen) {
        std::fprintf(stderr, "draw_bench: no 16-bit screen: %s\n", SDL_GetError());
        std::exit(1);
    }
    screen_set_size(screen->w, screen->h, screen->pitch);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin(32, 24);
    // SDL clips against the same play area, in screen coordinates.
    SDL_Rect play = {32, 24, 256, 192};
    SDL_SetClipRect(screen, &play);
}

// The screen rectangle SDL is given: the top-left corner draw_sprite would use, unmirrored.
SDL_Rect sdl_place(const Case& c)
{
    const SpriteFrame& f = c.picture->frame;
    SDL_Rect r;
    r.x = static_cast<Sint16>(c.x - f.hot_x + screen_geometry.origin_x);
    r.y = static_cast<Sint16>(c.y - f.hot_y + screen_geometry.origin_y);
    r.w = r.h = 0;
    return r;
}

SDL_Surface* peer_surface(const Picture* p, int peer)
{
    return peer == SDL_KEYED ? p->keyed : peer == SDL_RLE ? p->rle : p->opaque;
}

void draw_once(const Case& c, int peer)
{
    if (peer == KUVARO) {
        draw_sprite(c.x, c.y, &c.picture->frame, &colour_map, screen->pixels, c.flags);
    } else {
        SDL_Rect r = sdl_place(c);
        SDL_BlitSurface(peer_surface(c.picture, peer), nullptr, screen, &r);
    }
}

void run(benchmark::State& state, Case* c, int peer)
{
    if (SDL_MUSTLOCK(screen) && peer == KUVARO)
        SDL_LockSurface(screen);
    for (auto _ : state) {
        draw_once(*c, peer);
        benchmark::ClobberMemory();
    }
    if (SDL_MUSTLOCK(screen) && peer == KUVARO)
        SDL_UnlockSurface(screen);
    state.counters["pixels/s"] = benchmark::Counter(static_cast<double>(c->pixels),
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

// The figures for the ratio. The machine is shared, so a rate measured at one moment says little
// against one measured a second later: short batches of each peer take turns, many rounds over, and
// each keeps its best batch, the one least disturbed.
void measure_interleaved(Case* c)
{
    using clock = std::chrono::steady_clock;
    const int64_t draws = std::max<int64_t>(1, 400000 / std::max<int64_t>(c->pixels, 1));
    const int peers[3] = {KUVARO, c->peers[0], c->peers[1]};
    for (int round = 0; round < INTERLEAVED_ROUNDS; round++)
        for (int peer : peers) {
            if (peer < 0)
                continue;
            // draw_sprite writes the pixels itself and needs the lock; SDL_BlitSurface takes its own.
            bool lock = peer == KUVARO && SDL_MUSTLOCK(screen);
            if (lock)
                SDL_LockSurface(screen);
            auto start = clock::now();
            for (int64_t n = 0; n < draws; n++) {
                draw_once(*c, peer);
                benchmark::ClobberMemory();
            }
            double seconds = std::chrono::duration<double>(clock::now() - start).count();
            if (lock)
                SDL_UnlockSurface(screen);
            if (seconds > 0)
                c->rate[peer] = std::max(c->rate[peer], static_cast<double>(draws * c->pixels) / seconds * 1e-6);
        }
}

// Whether SDL's peer puts the same pixels on the screen as draw_sprite (unmirrored cases only).
bool same_picture(const Case& c, int peer)
{
    const size_t bytes = static_cast<size_t>(screen->pitch) * screen->h;
    std::vector<uint8_t> ours(bytes);
    SDL_LockSurface(screen);
    std::memset(screen->pixels, 0x5A, bytes);
    draw_once(c, KUVARO);
    std::memcpy(ours.data(), screen->pixels, bytes);
    std::memset(screen->pixels, 0x5A, bytes);
    SDL_UnlockSurface(screen);
    draw_once(c, peer);
    SDL_LockSurface(screen);
    bool same = std::memcmp(ours.data(), screen->pixels, bytes) == 0;
    SDL_UnlockSurface(screen);
    return same;
}

int64_t visible_pixels(const Case& c)
{
    // Count what the transparent or opaque draw covers inside the clip rectangle.
    const SpriteFrame& f = c.picture->frame;
    int32_t left = c.x - f.hot_x, top = c.y - f.hot_y;
    int64_t w = std::min(left + f.width - 1, 255) - std::max(left, 0) + 1;
    int64_t h = std::min(top + f.height - 1, 191) - std::max(top, 0) + 1;
    return std::max<int64_t>(w, 0) * std::max<int64_t>(h, 0);
}

}  // namespace

int main(int argc, char** argv)
{
    setup_screen();
    make_palette();
    make_picture(&fighter, FIGHTER_W, FIGHTER_H, true);
    make_picture(&background, BACKGROUND_W, BACKGROUND_H, false);

    Case cases[] = {
        {"fighter", &fighter, 120, 150, DRAW_TRANSPARENT, {SDL_KEYED, SDL_RLE}, 0, {}},
        {"fighter_mirrored", &fighter, 120, 150, DRAW_TRANSPARENT | DRAW_FLIP_H, {SDL_KEYED, SDL_RLE}, 0, {}},
        // hot_x 30: left = -20, so the frame's first 20 columns are cut at the play area's left edge.
        {"fighter_clipped_left", &fighter, 10, 150, DRAW_TRANSPARENT, {SDL_KEYED, SDL_RLE}, 0, {}},
        {"background", &background, 0, 0, 0, {SDL_OPAQUE, -1}, 0, {}},
    };
    bool all_same = true;
    for (Case& c : cases) {
        c.pixels = visible_pixels(c);
        for (int peer : c.peers)
            if (peer >= 0 && !(c.flags & DRAW_FLIP_H) && !same_picture(c, peer)) {
                std::printf("draw_bench: %s: %s draws a different picture\n", c.name, PEER_NAMES[peer]);
                all_same = false;
            }
        benchmark::RegisterBenchmark((std::string(c.name) + "/kuvaro").c_str(), run, &c, KUVARO);
        for (int peer : c.peers)
            if (peer >= 0)
                benchmark::RegisterBenchmark((std::string(c.name) + "/" + PEER_NAMES[peer]).c_str(), run, &c,
                                             peer);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Case& c : cases)
        measure_interleaved(&c);

    std::printf("\n%-22s %12s %12s %12s %12s %10s\n", "case (Mpixel/s)", "kuvaro", "sdl_keyed", "sdl_rle",
                "sdl_opaque", "ratio");
    for (const Case& c : cases) {
        double fastest = 0;
        for (int peer : c.peers)
            if (peer >= 0)
                fastest = std::max(fastest, c.rate[peer]);
        std::printf("%-22s", c.name);
        for (int p = 0; p < PEER_COUNT; p++)
            if (c.rate[p] > 0)
                std::printf(" %12.0f", c.rate[p]);
            else
                std::printf(" %12s", "-");
        std::printf(" %10.2f\n", fastest > 0 ? c.rate[KUVARO] / fastest : 0.0);
    }
    std::printf("best of %d interleaved batches each; ratio: kuvaro against the fastest SDL peer; pictures %s\n",
                INTERLEAVED_ROUNDS,
                all_same ? "identical to SDL's" : "DIFFER from SDL's");
    SDL_Quit();
    return all_same ? 0 : 1;
}
