// draw_wide.cpp -- the row walkers for processors with AVX2: sixteen pixels a step, looked up two at a
// time in the colour map's pair table, transparent pixels kept by a blend rather than a branch.
//
// A row narrower than sixteen never comes here. A row whose width is not a multiple of sixteen ends
// with a step over its last sixteen pixels, overlapping the step before: the pixels drawn twice get
// the same value twice, and a transparent pixel is left alone both times.
#include "render/draw_walk.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <cstring>

#define WIDE __attribute__((target("avx2")))

namespace {

// Two source bytes as the number of their pair.
inline uint32_t pair_number(const uint8_t* p)
{
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// The pixels of source bytes s[0..15], in source order. By gather: the eight pair numbers widened to
// 32 bits, then eight table reads in one instruction. Otherwise by eight plain loads, each pair
// number read straight into its table address.
//
// The gather takes the fewest instructions, but on some processors (the AMD EPYC this was measured
// on) it is slower than the plain loads, which leave the gather unit idle. Opaque rows, the
// background's whole 256 pixels, alternate the two so that both work side by side: a third fewer
// instructions than loads alone, and a third faster than gathers alone. Transparent rows, where a
// fighter's outline breaks the row into short stretches, gather.
template <bool gather>
WIDE inline __m256i lookup16(const uint8_t* s, const uint32_t* pairs)
{
    if constexpr (gather) {
        __m256i numbers = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s)));
        return _mm256_i32gather_epi32(reinterpret_cast<const int*>(pairs), numbers, 4);
    } else {
        auto pair = [&](int k) { return static_cast<int>(pairs[pair_number(s + 2 * k)]); };
        __m128i lo = _mm_cvtsi32_si128(pair(0));
        lo = _mm_insert_epi32(lo, pair(1), 1);
        lo = _mm_insert_epi32(lo, pair(2), 2);
        lo = _mm_insert_epi32(lo, pair(3), 3);
        __m128i hi = _mm_cvtsi32_si128(pair(4));
        hi = _mm_insert_epi32(hi, pair(5), 1);
        hi = _mm_insert_epi32(hi, pair(6), 2);
        hi = _mm_insert_epi32(hi, pair(7), 3);
        return _mm256_inserti128_si256(_mm256_castsi128_si256(lo), hi, 1);
    }
}

// The sixteen 16-bit pixels of v in reverse order, for a row drawn right to left.
WIDE inline __m256i reverse_pixels(__m256i v)
{
    const __m256i words = _mm256_setr_epi8(14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1,  //
                                           14, 15, 12, 13, 10, 11, 8, 9, 6, 7, 4, 5, 2, 3, 0, 1);
    return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, words), 0x4E);
}

// Draws source bytes i..i+15 of a row. Unmirrored they land on row[i..i+15]; mirrored, source byte
// i + k lands on row[-i - k], so the sixteen go out reversed from row - i - 15.
template <bool transparent, bool mirror, bool gather>
WIDE inline void step16(const uint8_t* src, uint16_t* row, int32_t i, const uint32_t* pairs)
{
    uint16_t* at = mirror ? row - i - 15 : row + i;
    if constexpr (transparent) {
        __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        if (_mm_testz_si128(bytes, bytes))
            return;  // all transparent: not even a look at the table
        if constexpr (mirror) {
            const __m128i reversed = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
            bytes = _mm_shuffle_epi8(bytes, reversed);
        }
        // All ones in the lanes of index 0, which keep what the screen holds.
        __m256i keep = _mm256_cvtepi8_epi16(_mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        __m256i pixels = lookup16<gather>(src + i, pairs);
        if constexpr (mirror)
            pixels = reverse_pixels(pixels);
        __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), _mm256_blendv_epi8(pixels, old, keep));
    } else {
        __m256i pixels = lookup16<gather>(src + i, pairs);
        if constexpr (mirror)
            pixels = reverse_pixels(pixels);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(at), pixels);
    }
}

template <bool transparent, bool mirror>
WIDE void rows(const DrawWalk& walk, void* dest, const uint32_t* pairs)
{
    const int32_t w = walk.columns;
    const uint8_t* src = walk.src;
    auto* dst_row = static_cast<uint8_t*>(dest) + walk.dst_offset;
    for (int32_t r = 0; r < walk.rows; r++) {
        auto* row = reinterpret_cast<uint16_t*>(dst_row);
        int32_t i = 0;
        if constexpr (!transparent)
            for (; i + 32 <= w; i += 32) {
                step16<transparent, mirror, true>(src, row, i, pairs);
                step16<transparent, mirror, false>(src, row, i + 16, pairs);
            }
        for (; i + 16 <= w; i += 16)
            step16<transparent, mirror, true>(src, row, i, pairs);
        if (i < w)
            step16<transparent, mirror, true>(src, row, w - 16, pairs);
        src += walk.src_stride;
        dst_row += walk.dst_step;
    }
}

}  // namespace

bool draw_wide_supported()
{
    // Runs before main, possibly before the library's own start-up code has looked at the processor.
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

void draw_wide_rows(const DrawWalk& walk, void* dest, const uint32_t* pairs, bool transparent, bool mirror_h)
{
    if (transparent)
        mirror_h ? rows<true, true>(walk, dest, pairs) : rows<true, false>(walk, dest, pairs);
    else
        mirror_h ? rows<false, true>(walk, dest, pairs) : rows<false, false>(walk, dest, pairs);
}

#else

bool draw_wide_supported()
{
    return false;
}

void draw_wide_rows(const DrawWalk&, void*, const uint32_t*, bool, bool) {}

#endif
