// draw.h -- draw_sprite, the only way pixels reach the screen.
#pragma once
#include <cstdint>
#include "data/sprite_pack.h"
#include "render/screen.h"

constexpr int32_t DRAW_FLIP_H = 0x1;
constexpr int32_t DRAW_FLIP_V = 0x2;
constexpr int32_t DRAW_TRANSPARENT = 0x100;

// Whether rows of sixteen pixels or more are drawn by the wide (AVX2) walkers. Set when the program
// starts, from what the processor offers; the pictures are the same either way, and tests switch it
// off to hold the portable walkers to that.
extern bool draw_wide;

// Places frame's hot spot on play-area (x, y); dest is the locked screen's pixel memory.
void draw_sprite(int32_t x, int32_t y, const SpriteFrame* frame, const ColourMap* colour_map,
                 void* dest, int32_t flags);
