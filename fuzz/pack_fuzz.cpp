// pack_fuzz.cpp -- fuzz target: the sprite pack reader over any bytes.
#include <cstddef>
#include <cstdint>

#include "data/data_reader.h"
#include "data/sprite_pack.h"
#include "fuzz_walk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static SDL_PixelFormat format{};
    // Static, so the same pack and format are handed to pack_read for every input rather than made
    // anew on each call.
    static SpritePack pack;
    LoadError error{};
    DataReader reader;
    reader_init(&reader, data, size, "fuzz.ssp", &error);
    if (pack_read(&reader, &pack, &format)) {
        // Storing the walk's result in a volatile keeps its reads of the pack from being dropped
        // as unused.
        volatile unsigned sum = fuzz_walk_pack(pack);
        (void)sum;
        background_check(&pack, "fuzz.ssp", &error);
    }
    // Reached whether or not the pack read, so the reader is released on both paths.
    reader_release(&reader);
    return 0;
}
