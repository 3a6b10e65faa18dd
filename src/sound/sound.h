// sound.h -- music streams and sound effects over the sound library, and its error texts.
#pragma once
#include <cstdint>
#include "data/record_table.h"
#include "fsound.h"

// The one open music stream, null when none; opening another stops and closes it first.
extern FSOUND_STREAM* music_stream;

// Opens path as the music stream and plays it; returns its length, or 0 when there is nothing to
// wait for: sound off, or a file that cannot be opened or played (logged, and no stream left open).
uint32_t music_play(const char* path, int32_t mode);
void music_stop();
void sound_play(const RecordTable* bank, int32_t channel, int32_t group, int32_t index);
void sound_play_index(const RecordTable* bank, int32_t channel, int32_t position);
const char* sound_error_text(int32_t code);
