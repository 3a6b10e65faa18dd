// draw_walk.h -- what is left to draw after clipping, as draw_sprite's clipper hands it to the row
// walkers: the portable ones in draw.cpp and the wide ones in draw_wide.cpp.
#pragma once
#include <cstddef>
#include <cstdint>

struct DrawWalk {
    const uint8_t* src;   // first source byte of the first drawn row
    int32_t columns;      // source bytes drawn from each row
    int32_t rows;         // rows drawn
    int32_t src_stride;   // the frame's width: consecutive source rows start this far apart
    ptrdiff_t dst_offset; // byte offset from the screen's start of the pixel the first source byte lands on
    ptrdiff_t dst_step;   // bytes from one drawn screen row to the next: the pitch, negative when mirrored
};

// The wide walkers take rows of at least this many columns.
constexpr int32_t DRAW_WIDE_COLUMNS = 16;

// Whether this processor and build can run the wide walkers (x86-64 with AVX2).
bool draw_wide_supported();

// Draws every row of walk, sixteen pixels a step, through pairs (colour_pairs_of the map). Index 0
// is kept off the screen when transparent; mirror_h draws each row right to left.
void draw_wide_rows(const DrawWalk& walk, void* dest, const uint32_t* pairs, bool transparent, bool mirror_h);
