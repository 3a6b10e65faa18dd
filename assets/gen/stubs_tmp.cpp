/*
 * Trivial builders: no sound effects, key 0 for any name, and a one-byte music image.
 */
#include "content.h"
std::vector<SoundSource> sound_effects_build() { return {}; }
int sound_effect_key(const std::string&) { return 0; }
std::vector<uint8_t> music_build(const std::string&, bool) { return {1}; }
