// draw_bench.cpp -- draw_sprite against SDL's own blitter: the same frames at the same places on the
// same 16-bit screen, in one run, so that the ratio says how our blitters stand against SDL's.
//
// SDL's peers: the 8-bit surface with the same palette and colour key 0 (its keyed 8-to-16-bit blit),
// that surface converted to the screen's format with a run-length coded colour key (its RLE path),
// and the 8-bit surface without a key (its opaque blit). SDL cannot mirror, so for a mirrored draw
// its peers draw the unmirrored frame on the same rectangle: the least work SDL could do for the
// same picture.
//
// Two kinds of case. Made-up pictures (a standing figure, a patterned background), one draw repeated,
// show each blitter on its own. The game's own data shows what a round costs: every frame of the
// karateka at the places and facings a round puts it, through both fighters' colours, in a shuffled
// order so that no run of draws repeats; and the three round backgrounds in turn.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "render/draw.h"
#include "render/screen.h"

namespace {

constexpr int FIGURE_W = 64;
constexpr int FIGURE_H = 96;
constexpr int BACKGROUND_W = 256;
constexpr int BACKGROUND_H = 192;
constexpr int INTERLEAVED_ROUNDS = 40;
// Where a round puts the fighters: across the whole walk from one side to the other.
constexpr int32_t FIGHTER_XS[] = {FIGHTER_MIN_X, 47, 79, 111, 143, 175, 207, FIGHTER_MAX_X};

enum Peer { KUVARO, SDL_KEYED, SDL_RLE, SDL_OPAQUE, PEER_COUNT };
const char* const PEER_NAMES[PEER_COUNT] = {"kuvaro", "sdl_keyed", "sdl_rle", "sdl_opaque"};

// One frame with its colours, and SDL's copies of it.
struct Picture {
    const SpriteFrame* frame;
    const ColourMap* map;
    SDL_Surface* keyed;   // 8-bit, colour key 0
    SDL_Surface* rle;     // screen format, run-length coded colour key
    SDL_Surface* opaque;  // 8-bit, no key
};

struct Draw {
    const Picture* picture;
    int32_t x, y, flags;  // the draw_sprite call
};

struct Case {
    const char* name;
    std::vector<Draw> draws;
    std::vector<int> peers;         // SDL's peers drawing the same frames
    std::vector<int> same_picture;  // those of them that must leave the same screen
    int64_t pixels;                 // pixels inside the clip rectangle, per pass over draws
    double rate[PEER_COUNT];        // best Mpixel/s seen
};

SDL_Surface* screen;
const char* data_dir;

// Made-up pictures: their pixels, frames and colours live here for the whole run.
struct MadeUp {
    std::vector<uint8_t> pixels;
    SpriteFrame frame;
};
std::deque<MadeUp> made_up;
std::deque<Picture> pictures;
ColourMap made_up_map;

// The game's own data, loaded as start-up loads it.
SpritePack backgrounds;
Fighter karateka[2];

[[noreturn]] void fail(const char* what)
{
    std::fprintf(stderr, "draw_bench: %s: %s\n", what, SDL_GetError());
    std::exit(1);
}

[[noreturn]] void fail_data(const char* sentence)
{
    std::fprintf(stderr, "draw_bench: %s\n", sentence);
    std::exit(1);
}

SDL_Surface* surface_8bit(const SpriteFrame* frame, const SDL_Color* colours)
{
    SDL_Surface* s = SDL_CreateRGBSurfaceFrom(frame->pixels, frame->width, frame->height, 8, frame->width, 0, 0, 0, 0);
    if (!s)
        fail("SDL_CreateRGBSurfaceFrom failed");
    SDL_SetColors(s, const_cast<SDL_Color*>(colours), 0, 256);
    return s;
}

// SDL's three copies of a frame, their palette read back from the colour map so that a slot changed
// after loading (the belt colour) shows in both. The RLE copy is keyed on a screen colour, so its
// index 0 is given one that no other index maps to: otherwise SDL would leave out those pixels too.
Picture make_picture(const SpriteFrame* frame, const ColourMap* map)
{
    SDL_Color colours[256];
    for (int i = 0; i < 256; i++) {
        colours[i].unused = 0;
        SDL_GetRGB(map->slots[i], screen->format, &colours[i].r, &colours[i].g, &colours[i].b);
    }
    Picture p{frame, map, nullptr, nullptr, nullptr};
    p.opaque = surface_8bit(frame, colours);
    for (int candidate = 0; candidate < 65536; candidate++) {
        SDL_Color c{static_cast<Uint8>((candidate >> 11) << 3 | 7), static_cast<Uint8>((candidate >> 5 & 63) << 2 | 3),
                    static_cast<Uint8>((candidate & 31) << 3 | 7), 0};
        Uint32 key = SDL_MapRGB(screen->format, c.r, c.g, c.b);
        bool taken = false;
        for (int i = 1; i < 256 && !taken; i++)
            taken = SDL_MapRGB(screen->format, colours[i].r, colours[i].g, colours[i].b) == key;
        if (!taken) {
            colours[0] = c;
            break;
        }
    }
    p.keyed = surface_8bit(frame, colours);
    SDL_SetColorKey(p.keyed, SDL_SRCCOLORKEY, 0);
    p.rle = SDL_DisplayFormat(p.keyed);
    if (!p.rle)
        fail("SDL_DisplayFormat failed");
    SDL_SetColorKey(p.rle, SDL_SRCCOLORKEY | SDL_RLEACCEL, SDL_MapRGB(p.rle->format, colours[0].r, colours[0].g,
                                                                        colours[0].b));
    return p;
}

void make_made_up_map()
{
    uint8_t palette[768];
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = static_cast<uint8_t>(i * 7 % 200);
        palette[i * 3 + 1] = static_cast<uint8_t>(64 + i * 13 % 190);
        palette[i * 3 + 2] = static_cast<uint8_t>(i * 29 % 200);
    }
    colour_map_from_palette(palette, &made_up_map, screen->format);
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

const Picture* make_up_picture(int w, int h, bool figure)
{
    MadeUp& m = made_up.emplace_back();
    m.pixels.resize(static_cast<size_t>(w) * h);
    for (int r = 0; r < h; r++)
        for (int c = 0; c < w; c++)
            m.pixels[static_cast<size_t>(r) * w + c] =
                figure ? figure_pixel(c, r) : static_cast<uint8_t>((c ^ (r * 3)) + r / 8);
    m.frame = SpriteFrame{};
    m.frame.width = w;
    m.frame.height = h;
    m.frame.hot_x = figure ? 30 : 0;
    m.frame.hot_y = figure ? h - 1 : 0;
    m.frame.pixels = m.pixels.data();
    return &pictures.emplace_back(make_picture(&m.frame, &made_up_map));
}

void load_game_data()
{
    screen_format = screen->format;
    std::string dir = data_dir;
    LoadError error{};
    if (!pack_load((dir + "/bg/bg.ssp").c_str(), &backgrounds, screen_format, &error))
        fail_data(error.text);
    for (Fighter& f : karateka)
        if (!character_load(&f, (dir + "/chars/char01.sch").c_str(), &error))
            fail_data(error.text);
    // The second fighter in its own colours, both with a belt, as in a round.
    fighter_apply_alt_palette(&karateka[1], 1);
    fighter_apply_belt_colour(&karateka[0], 2);
    fighter_apply_belt_colour(&karateka[1], 5);
}

// Every frame a step of the karateka shows, through each fighter's colours, at every place and in
// both facings, shuffled.
std::vector<Draw> karateka_draws()
{
    std::vector<Draw> draws;
    for (Fighter& fighter : karateka) {
        std::vector<const SpriteFrame*> shown;
        for (int32_t m = 0; m < fighter.moves->count; m++) {
            const Move* move = table_get<Move>(fighter.moves, m);
            for (int32_t s = 0; s < move->steps->count; s++) {
                const MoveStep* step = table_get<MoveStep>(move->steps, s);
                const SpriteFrame* frame = pack_frame(&fighter.pack, step->frame_group, step->frame_index);
                if (frame && std::find(shown.begin(), shown.end(), frame) == shown.end())
                    shown.push_back(frame);
            }
        }
        for (const SpriteFrame* frame : shown) {
            const Picture* p = &pictures.emplace_back(make_picture(frame, frame->colour_map));
            for (int32_t x : FIGHTER_XS)
                for (int32_t facing : {0, 1})
                    draws.push_back({p, x, GROUND_Y, DRAW_TRANSPARENT | facing});
        }
    }
    std::mt19937 shuffle(17);
    std::shuffle(draws.begin(), draws.end(), shuffle);
    return draws;
}

std::vector<Draw> background_draws()
{
    std::vector<Draw> draws;
    for (int32_t index = 0; index < 3; index++) {
        const SpriteFrame* frame = pack_frame(&backgrounds, 1, index);
        if (!frame)
            fail_data("bg/bg.ssp has no round background (1, 0), (1, 1) or (1, 2)");
        draws.push_back({&pictures.emplace_back(make_picture(frame, frame->colour_map)), 0, 0, 0});
    }
    return draws;
}

void setup_screen()
{
    if (SDL_Init(SDL_INIT_VIDEO) < 0)
        fail("SDL_Init failed");
    screen = SDL_SetVideoMode(320, 240, 16, 0);
    if (!screen || screen->format->BitsPerPixel != 16)
        screen = SDL_CreateRGBSurface(SDL_SWSURFACE, 320, 240, 16, 0xF800, 0x07E0, 0x001F, 0);
    if (!screen)
        fail("no 16-bit screen");
    screen_set_size(screen->w, screen->h, screen->pitch);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin(32, 24);
    // SDL clips against the same play area, in screen coordinates.
    SDL_Rect play = {32, 24, 256, 192};
    SDL_SetClipRect(screen, &play);
}

// The top-left corner of the image as drawn, in play-area coordinates.
void corner(const Draw& d, int32_t* left, int32_t* top)
{
    const SpriteFrame& f = *d.picture->frame;
    *left = d.flags & DRAW_FLIP_H ? d.x + f.hot_x - f.width + 1 : d.x - f.hot_x;
    *top = d.flags & DRAW_FLIP_V ? d.y + f.hot_y - f.height + 1 : d.y - f.hot_y;
}

SDL_Surface* peer_surface(const Picture* p, int peer)
{
    return peer == SDL_KEYED ? p->keyed : peer == SDL_RLE ? p->rle : p->opaque;
}

void draw_once(const Draw& d, int peer)
{
    if (peer == KUVARO) {
        draw_sprite(d.x, d.y, d.picture->frame, d.picture->map, screen->pixels, d.flags);
    } else {
        int32_t left, top;
        corner(d, &left, &top);
        SDL_Rect r;
        r.x = static_cast<Sint16>(left + screen_geometry.origin_x);
        r.y = static_cast<Sint16>(top + screen_geometry.origin_y);
        r.w = r.h = 0;
        SDL_BlitSurface(peer_surface(d.picture, peer), nullptr, screen, &r);
    }
}

void draw_case(const Case& c, int peer)
{
    for (const Draw& d : c.draws)
        draw_once(d, peer);
}

void run(benchmark::State& state, Case* c, int peer)
{
    if (SDL_MUSTLOCK(screen) && peer == KUVARO)
        SDL_LockSurface(screen);
    for (auto _ : state) {
        draw_case(*c, peer);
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
    const int64_t passes = std::max<int64_t>(1, 400000 / std::max<int64_t>(c->pixels, 1));
    std::vector<int> peers = {KUVARO};
    peers.insert(peers.end(), c->peers.begin(), c->peers.end());
    for (int round = 0; round < INTERLEAVED_ROUNDS; round++)
        for (int peer : peers) {
            // draw_sprite writes the pixels itself and needs the lock; SDL_BlitSurface takes its own.
            bool lock = peer == KUVARO && SDL_MUSTLOCK(screen);
            if (lock)
                SDL_LockSurface(screen);
            auto start = clock::now();
            for (int64_t n = 0; n < passes; n++) {
                draw_case(*c, peer);
                benchmark::ClobberMemory();
            }
            double seconds = std::chrono::duration<double>(clock::now() - start).count();
            if (lock)
                SDL_UnlockSurface(screen);
            if (seconds > 0)
                c->rate[peer] = std::max(c->rate[peer], static_cast<double>(passes * c->pixels) / seconds * 1e-6);
        }
}

// Whether SDL's peer leaves the same screen as draw_sprite after the case's unmirrored draws.
bool same_picture(const Case& c, int peer)
{
    const size_t bytes = static_cast<size_t>(screen->pitch) * screen->h;
    std::vector<uint8_t> ours(bytes);
    auto draw_unmirrored = [&](int who) {
        for (const Draw& d : c.draws)
            if (!(d.flags & (DRAW_FLIP_H | DRAW_FLIP_V)))
                draw_once(d, who);
    };
    SDL_LockSurface(screen);
    std::memset(screen->pixels, 0x5A, bytes);
    draw_unmirrored(KUVARO);
    std::memcpy(ours.data(), screen->pixels, bytes);
    std::memset(screen->pixels, 0x5A, bytes);
    SDL_UnlockSurface(screen);
    draw_unmirrored(peer);
    SDL_LockSurface(screen);
    bool same = std::memcmp(ours.data(), screen->pixels, bytes) == 0;
    SDL_UnlockSurface(screen);
    return same;
}

// What the draws cover inside the clip rectangle, transparent pixels included.
int64_t visible_pixels(const std::vector<Draw>& draws)
{
    int64_t total = 0;
    for (const Draw& d : draws) {
        int32_t left, top;
        corner(d, &left, &top);
        const SpriteFrame& f = *d.picture->frame;
        int64_t w = std::min(left + f.width - 1, 255) - std::max(left, 0) + 1;
        int64_t h = std::min(top + f.height - 1, 191) - std::max(top, 0) + 1;
        total += std::max<int64_t>(w, 0) * std::max<int64_t>(h, 0);
    }
    return total;
}

}  // namespace

int main(int argc, char** argv)
{
    const char* from_env = std::getenv("KUVARO_DATA");
    data_dir = from_env && *from_env ? from_env : KUVARO_DATA_DIR;
    setup_screen();
    make_made_up_map();
    load_game_data();

    const Picture* figure = make_up_picture(FIGURE_W, FIGURE_H, true);
    const Picture* pattern = make_up_picture(BACKGROUND_W, BACKGROUND_H, false);
    const std::vector<int> keyed_peers = {SDL_KEYED, SDL_RLE};
    // A background has index 0 here and there; SDL's keyed peers leave those pixels out, so only
    // its opaque blit draws the same picture.
    const std::vector<int> background_peers = {SDL_OPAQUE, SDL_KEYED, SDL_RLE};
    std::vector<Case> cases = {
        {"figure", {{figure, 120, 150, DRAW_TRANSPARENT}}, keyed_peers, keyed_peers, 0, {}},
        {"figure_mirrored", {{figure, 120, 150, DRAW_TRANSPARENT | DRAW_FLIP_H}}, keyed_peers, {}, 0, {}},
        // hot_x 30: left = -20, so the frame's first 20 columns are cut at the play area's left edge.
        {"figure_clipped_left", {{figure, 10, 150, DRAW_TRANSPARENT}}, keyed_peers, keyed_peers, 0, {}},
        {"pattern_background", {{pattern, 0, 0, 0}}, {SDL_OPAQUE}, {SDL_OPAQUE}, 0, {}},
        {"karateka_frames", karateka_draws(), keyed_peers, keyed_peers, 0, {}},
        {"round_backgrounds", background_draws(), background_peers, {SDL_OPAQUE}, 0, {}},
    };
    bool all_same = true;
    for (Case& c : cases) {
        c.pixels = visible_pixels(c.draws);
        for (int peer : c.same_picture)
            if (!same_picture(c, peer)) {
                std::printf("draw_bench: %s: %s draws a different picture\n", c.name, PEER_NAMES[peer]);
                all_same = false;
            }
        benchmark::RegisterBenchmark((std::string(c.name) + "/kuvaro").c_str(), run, &c, KUVARO);
        for (int peer : c.peers)
            benchmark::RegisterBenchmark((std::string(c.name) + "/" + PEER_NAMES[peer]).c_str(), run, &c, peer);
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    for (Case& c : cases)
        measure_interleaved(&c);

    std::printf("\n%-22s %8s %12s %12s %12s %12s %8s\n", "case (Mpixel/s)", "draws", "kuvaro", "sdl_keyed",
                "sdl_rle", "sdl_opaque", "ratio");
    for (const Case& c : cases) {
        double fastest = 0;
        for (int peer : c.peers)
            fastest = std::max(fastest, c.rate[peer]);
        std::printf("%-22s %8zu", c.name, c.draws.size());
        for (int p = 0; p < PEER_COUNT; p++)
            if (c.rate[p] > 0)
                std::printf(" %12.0f", c.rate[p]);
            else
                std::printf(" %12s", "-");
        std::printf(" %8.2f\n", fastest > 0 ? c.rate[KUVARO] / fastest : 0.0);
    }
    std::printf("best of %d interleaved batches each; ratio: kuvaro against the fastest SDL peer; pictures %s\n",
                INTERLEAVED_ROUNDS, all_same ? "identical to SDL's" : "DIFFER from SDL's");
    std::printf("karateka_frames: every frame of the game's karateka, both fighters' colours, at x %d..%d facing "
                "both ways, shuffled; round_backgrounds: the three round backgrounds in turn (data: %s)\n",
                FIGHTER_XS[0], FIGHTER_XS[std::size(FIGHTER_XS) - 1], data_dir);
    SDL_Quit();
    return all_same ? 0 : 1;
}
