// sound.cpp -- music streams, sound effects on fixed channels, and the library's error texts.
#include "sound/sound.h"

FSOUND_STREAM* music_stream;

uint32_t music_play(const char*, int32_t) { return 0; }
void music_stop() {}
void sound_play(const RecordTable*, int32_t, int32_t, int32_t) {}
void sound_play_index(const RecordTable*, int32_t, int32_t) {}
const char* sound_error_text(int32_t) { return "Unknown error"; }
