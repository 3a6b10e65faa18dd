// sprite_pack.cpp -- reads sprite packs: header, run-length rows, shared frames, private palettes.
#include "data/sprite_pack.h"

int32_t pack_find_frame(const SpritePack* pack, int32_t group, int32_t index)
{
    return table_find_pair(pack->frames, group, index);
}

SpriteFrame* pack_frame(const SpritePack* pack, int32_t group, int32_t index)
{
    return table_get<SpriteFrame>(pack->frames, pack_find_frame(pack, group, index));
}

bool pack_load(const char* path, SpritePack*, const SDL_PixelFormat*, LoadError* error)
{
    return load_fail(error, "%s: the sprite pack reader is not built yet", path);
}

bool background_check(const SpritePack*, const char*, LoadError*)
{
    return true;
}
