// character.cpp -- reads character files: pack, move table with steps and boxes, sound bank.
#include "data/character.h"

#include "fighter/fighter.h"

bool character_load(Fighter*, const char* path, LoadError* error)
{
    return load_fail(error, "%s: the character reader is not built yet", path);
}

bool character_check_playable(const Fighter*, const char*, LoadError*)
{
    return true;
}

void fighter_apply_alt_palette(Fighter*, int32_t) {}
