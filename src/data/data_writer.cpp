// data_writer.cpp -- sprite packs and character files from plain descriptions.
#include "data/data_writer.h"

std::vector<uint8_t> pack_write(const PackSource&) { return {}; }
std::vector<uint8_t> character_write(const CharacterSource&) { return {}; }
