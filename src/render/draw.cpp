// draw.cpp -- draw_sprite: placement, clipping once per call, and the row walkers behind it.
//
// Every draw is the same three steps: clip the image against the clip rectangle (working out which
// source byte comes first and which screen pixel it lands on), then walk the rows, each row handed to
// one row walker. Mirroring left-right only changes the walker's direction; mirroring top-bottom only
// changes where the first row lands and which way the screen rows step. So there is one clipper and
// one opaque and one transparent row walker, and the four orientations differ only in their arguments.
//
// Rows of sixteen pixels or more go to the wide walkers of draw_wide.cpp where the processor has
// them; the walkers here serve narrower rows (glyphs, icons) and processors without.
#include "render/draw.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "render/colour_pairs.h"
#include "render/draw_walk.h"

bool draw_wide = draw_wide_supported();

namespace {

// Clips the image whose top-left corner as drawn is play-area (left, top). A mirrored axis shows the
// first source columns (rows) at its far end, so a cut there moves the first source byte instead.
// The arithmetic is 64-bit so that no position, however far off screen, can overflow.
bool clip(int64_t left, int64_t top, const SpriteFrame* frame, bool mirror_h, bool mirror_v, DrawWalk* walk)
{
    const ScreenGeometry& g = screen_geometry;
    const int64_t width = frame->width;
    const int64_t height = frame->height;
    int64_t x = left, y = top, w = width, h = height, first = 0;

    if (y + height - 1 > g.clip_bottom) {
        int64_t n = g.clip_bottom - y + 1;
        if (mirror_v)
            first += (height - n) * width;
        h = n;
    }
    if (y < g.clip_top) {
        int64_t d = g.clip_top - y;
        if (!mirror_v)
            first += d * width;
        h -= d;
        y = g.clip_top;
    }
    if (x + width - 1 > g.clip_right) {
        int64_t d = x + width - 1 - g.clip_right;
        if (mirror_h)
            first += d;
        w -= d;
    }
    if (x < g.clip_left) {
        int64_t d = g.clip_left - x;
        if (!mirror_h)
            first += d;
        w -= d;
        x = g.clip_left;
    }
    if (w < 1 || h < 1)
        return false;

    // The first source byte lands at the far column (row) of the clipped rectangle when mirrored.
    int64_t sx = x + g.origin_x + (mirror_h ? w - 1 : 0);
    int64_t sy = y + g.origin_y + (mirror_v ? h - 1 : 0);
    walk->src = frame->pixels + first;
    walk->columns = static_cast<int32_t>(w);
    walk->rows = static_cast<int32_t>(h);
    walk->src_stride = frame->width;
    walk->dst_offset = static_cast<ptrdiff_t>(sy * g.screen_pitch + sx * 2);
    walk->dst_step = mirror_v ? -static_cast<ptrdiff_t>(g.screen_pitch) : g.screen_pitch;
    return true;
}

// Eight source bytes at once; memcpy keeps the read legal at any alignment.
inline uint64_t load8(const uint8_t* p)
{
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// Byte k (in memory order) of a word read with load8.
inline uint8_t byte_of(uint64_t v, int k)
{
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<uint8_t>(v >> (8 * k));
    else
        return static_cast<uint8_t>(v >> (56 - 8 * k));
}

// Whether any byte of v is zero: the borrow of v - 0x01..01 reaches a byte's top bit, where v's own
// top bit was clear, only below a zero byte, and the lowest such byte is always a true zero.
inline bool has_zero_byte(uint64_t v)
{
    return ((v - 0x0101010101010101ULL) & ~v & 0x8080808080808080ULL) != 0;
}

// Colour of palette index i, as the 16-bit screen stores it.
inline uint16_t pixel(const uint32_t* map, uint8_t i)
{
    return static_cast<uint16_t>(map[i]);
}

// Four pixels in screen order, leftmost first, as one 64-bit store.
inline void store4(uint16_t* at, uint64_t a, uint64_t b, uint64_t c, uint64_t d)
{
    uint64_t q = std::endian::native == std::endian::little ? a | b << 16 | c << 32 | d << 48
                                                            : d | c << 16 | b << 32 | a << 48;
    std::memcpy(at, &q, sizeof q);
}

// The row helpers take a direction: dir +1 draws source byte i at dst[i] (rightwards), dir -1 at
// dst[-i] (leftwards, for a mirrored row, dst then being the row's rightmost pixel).

// Draws source bytes i..i+7, all of them. The pixels go out as two stores of four, which the
// processor retires far faster than eight single ones. The bytes are read straight from memory: on
// the solid words of a transparent row too, where the word just tested is still at hand, taking it
// apart by shifts measured a good deal slower than these reads from the first-level cache.
template <int dir>
[[gnu::always_inline]] inline void put_word(uint16_t* dst, int32_t i, const uint8_t* src, const uint32_t* map)
{
    auto p = [&](int k) -> uint64_t { return pixel(map, src[i + k]); };
    if constexpr (dir > 0) {
        store4(dst + i, p(0), p(1), p(2), p(3));
        store4(dst + i + 4, p(4), p(5), p(6), p(7));
    } else {
        store4(dst - i - 3, p(3), p(2), p(1), p(0));
        store4(dst - i - 7, p(7), p(6), p(5), p(4));
    }
}

// Draws the non-zero bytes of v, source bytes i..i+7; a zero leaves its screen pixel untouched.
template <int dir>
[[gnu::always_inline]] inline void put_nonzero(uint16_t* dst, int32_t i, uint64_t v, const uint32_t* map)
{
#pragma GCC unroll 8
    for (int k = 0; k < 8; k++)
        if (uint8_t b = byte_of(v, k))
            dst[dir * (i + k)] = pixel(map, b);
}

// One row of w source bytes: every byte drawn (opaque), or every non-zero byte drawn and index 0
// leaving the screen pixel untouched (transparent).
//
// The row is taken a word of eight source bytes at a time. Opaque, every word is drawn whole.
// Transparent, a word of only zeros (inside a transparent run) costs one test and a pointer step; a
// word without zeros (inside a solid run) is drawn whole; only a word where a run changes is tested
// byte by byte. The last w % 8 bytes go one by one; their count is the same on every row of a draw,
// so that loop costs no mispredicted branches.
template <bool transparent, int dir>
[[gnu::always_inline]] inline void row_draw(const uint8_t* src, uint16_t* dst, int32_t w, const uint32_t* map)
{
    int32_t i = 0;
    for (; i + 8 <= w; i += 8) {
        if constexpr (transparent) {
            uint64_t v = load8(src + i);
            if (v == 0)
                continue;  // a transparent stretch: nothing but the step
            if (has_zero_byte(v)) {
                put_nonzero<dir>(dst, i, v, map);
                continue;
            }
        }
        put_word<dir>(dst, i, src, map);
    }
    for (; i < w; i++)
        if (!transparent || src[i])
            dst[dir * i] = pixel(map, src[i]);
}

// Clips, then hands every drawn row to the row walker of the requested kind and direction.
template <bool transparent, bool mirror_h>
void blit(int64_t left, int64_t top, const SpriteFrame* frame, const ColourMap* map, void* dest, bool mirror_v)
{
    DrawWalk walk;
    if (!clip(left, top, frame, mirror_h, mirror_v, &walk))
        return;
    if (draw_wide && walk.columns >= DRAW_WIDE_COLUMNS) {
        draw_wide_rows(walk, dest, colour_pairs_of(map), transparent, mirror_h);
        return;
    }
    constexpr int dir = mirror_h ? -1 : 1;
    const uint8_t* src = walk.src;
    auto* dst_row = static_cast<uint8_t*>(dest) + walk.dst_offset;
    for (int32_t r = 0; r < walk.rows; r++) {
        row_draw<transparent, dir>(src, reinterpret_cast<uint16_t*>(dst_row), walk.columns, map->slots);
        src += walk.src_stride;
        dst_row += walk.dst_step;
    }
}

}  // namespace

void draw_sprite(int32_t x, int32_t y, const SpriteFrame* frame, const ColourMap* colour_map, void* dest,
                 int32_t flags)
{
    int32_t routine = flags & 0xFF;
    if (routine > (DRAW_FLIP_H | DRAW_FLIP_V))
        return;
    bool mirror_h = routine & DRAW_FLIP_H;
    bool mirror_v = routine & DRAW_FLIP_V;
    // The hot spot lands on (x, y) in every orientation: mirrored, it sits W - 1 - hot_x from the left.
    // In 64 bits, as the clipper works: a position near the ends of the int range with a hot spot
    // outside the frame would overflow 32.
    const int64_t left = mirror_h ? int64_t{x} + frame->hot_x - frame->width + 1 : int64_t{x} - frame->hot_x;
    const int64_t top = mirror_v ? int64_t{y} + frame->hot_y - frame->height + 1 : int64_t{y} - frame->hot_y;

    if (flags & DRAW_TRANSPARENT) {
        if (mirror_h)
            blit<true, true>(left, top, frame, colour_map, dest, mirror_v);
        else
            blit<true, false>(left, top, frame, colour_map, dest, mirror_v);
    } else if (mirror_h) {
        // No caller draws a mirrored opaque picture; when one does, it gets the mirrored copy it asked
        // for, placed, clipped and walked as the transparent routine of the same mirroring would.
        blit<false, true>(left, top, frame, colour_map, dest, mirror_v);
    } else {
        blit<false, false>(left, top, frame, colour_map, dest, mirror_v);
    }
}
