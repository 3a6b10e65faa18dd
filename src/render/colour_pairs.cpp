// colour_pairs.cpp -- pair tables kept for the last few colour maps drawn through, checked against
// the map's contents at every use.
#include "render/colour_pairs.h"

#include <cstring>

namespace {

// A round draws through three maps (the background's and each fighter's); a fourth keeps the menu's
// table through a match.
constexpr int SLOT_COUNT = 4;
constexpr int PAIR_COUNT = 256 * 256;

struct PairSlot {
    ColourMap built_from;       // the map contents the table holds
    const ColourMap* seen_at;   // where those contents were last drawn from: looked at first
    uint64_t last_use;          // 0: never built
    uint32_t pairs[PAIR_COUNT];
};

// Live for the whole program, built on demand: a slot is rebuilt when a draw brings map contents
// that no slot holds, the one used longest ago giving way.
PairSlot slots[SLOT_COUNT];
uint64_t use_count;

bool holds(const PairSlot& slot, const ColourMap* map)
{
    return slot.last_use != 0 && std::memcmp(&slot.built_from, map, sizeof *map) == 0;
}

void build(PairSlot* slot, const ColourMap* map)
{
    slot->built_from = *map;
    // Only the low 16 bits of a slot reach the 16-bit screen.
    uint32_t low[256];
    for (int i = 0; i < 256; i++)
        low[i] = map->slots[i] & 0xFFFFu;
    for (int second = 0; second < 256; second++) {
        uint32_t* row = slot->pairs + second * 256;
        const uint32_t high = low[second] << 16;
        for (int first = 0; first < 256; first++)
            row[first] = low[first] | high;
    }
}

}  // namespace

const uint32_t* colour_pairs_of(const ColourMap* map)
{
    PairSlot* found = nullptr;
    for (PairSlot& slot : slots)
        if (slot.seen_at == map && holds(slot, map)) {
            found = &slot;
            break;
        }
    if (!found)
        for (PairSlot& slot : slots)
            if (holds(slot, map)) {
                found = &slot;
                break;
            }
    if (!found) {
        found = &slots[0];
        for (PairSlot& slot : slots)
            if (slot.last_use < found->last_use)
                found = &slot;
        build(found, map);
    }
    found->seen_at = map;
    found->last_use = ++use_count;
    return found->pairs;
}
