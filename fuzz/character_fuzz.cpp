// character_fuzz.cpp -- fuzz target: the character file reader over any bytes, then the checks and
// the palette switch that start-up runs on what it read.
#include <cstddef>
#include <cstdint>

#include "data/character.h"
#include "data/data_reader.h"
#include "fighter/fighter.h"
#include "fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SDL_PixelFormat format{};
    static Fighter fighter;
    LoadError error{};
    DataReader reader;
    reader_init(&reader, data, size, "fuzz.sch", &error);
    if (character_read(&reader, &fighter, &format)) {
        volatile unsigned sum = fuzz_walk_pack(fighter.pack) + fuzz_walk_moves(fighter.moves);
        (void)sum;
        character_check_playable(&fighter, "fuzz.sch", &error);
        fighter_apply_alt_palette(&fighter, 1);
    }
    reader_release(&reader);
    return 0;
}
