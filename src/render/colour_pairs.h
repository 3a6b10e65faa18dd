// colour_pairs.h -- colour maps as pair tables for the wide row walkers: entry (b << 8 | a) holds the
// screen pixels of palette indices a and b side by side, so two source bytes read as one 16-bit
// number give two pixels with one table read.
#pragma once
#include <cstdint>
#include "render/screen.h"

// The pair table of map as its slots are now. A few tables are kept, each with the map contents it
// was built from; every call compares the map with those contents, so a slot written since (the belt
// colour, an alternate palette) is seen at once. The table is good until the next call.
const uint32_t* colour_pairs_of(const ColourMap* map);
