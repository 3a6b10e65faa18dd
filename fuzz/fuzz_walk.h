// fuzz_walk.h -- touches every byte a reader's result lets the game reach, so the sanitizers catch
// a frame, step or box that points outside its block.
#pragma once
#include <cstdint>

#include "data/character.h"
#include "data/sprite_pack.h"

inline unsigned fuzz_walk_pack(const SpritePack& pack)
{
    unsigned sum = 0;
    for (int32_t i = 0; pack.frames && i < pack.frames->count; i++) {
        const auto* frame = table_get<SpriteFrame>(pack.frames, i);
        uint64_t area = static_cast<uint64_t>(frame->width) * static_cast<uint64_t>(frame->height);
        // Blocks are contiguous: their two ends are enough for the sanitizer to check the extent.
        if (area > 0)
            sum += frame->pixels[0] + frame->pixels[area - 1];
        sum += frame->palette[0] + frame->palette[767] + frame->colour_map->slots[0] + frame->colour_map->slots[255];
    }
    return sum;
}

inline unsigned fuzz_walk_boxes(const RecordTable* boxes)
{
    unsigned sum = 0;
    for (int32_t b = 0; boxes && b < boxes->count; b++) {
        const auto* box = table_get<HitBox>(boxes, b);
        sum += static_cast<unsigned>(box->x1 + box->y1 + box->x2 + box->y2);
    }
    return sum;
}

inline unsigned fuzz_walk_moves(const RecordTable* moves)
{
    unsigned sum = 0;
    for (int32_t m = 0; moves && m < moves->count; m++) {
        const auto* move = table_get<Move>(moves, m);
        for (int32_t s = 0; move->steps && s < move->steps->count; s++) {
            const auto* step = table_get<MoveStep>(move->steps, s);
            sum += step->frame_group + fuzz_walk_boxes(step->attack_boxes) + fuzz_walk_boxes(step->body_boxes);
        }
    }
    return sum;
}
