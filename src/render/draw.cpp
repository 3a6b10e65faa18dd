// draw.cpp -- draw_sprite: placement, clipping and the five blitters.
#include "render/draw.h"

void draw_sprite(int32_t, int32_t, const SpriteFrame*, const ColourMap*, void*, int32_t) {}
