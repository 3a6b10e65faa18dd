// data_reader.h -- the byte reader under the sprite pack and character readers.
// A data file is read whole at load time and parsed from memory, so the game, the tools and the
// fuzz targets run the same code over the same kind of input. Every read is checked against the
// bytes left; a refusal leaves one sentence naming the file, the byte offset and what was wrong.
#pragma once
#include <SDL.h>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/load_error.h"
#include "data/record_table.h"

struct Fighter;
struct SpritePack;

struct DataReader {
    const uint8_t* bytes;
    size_t size;
    size_t pos;
    const char* path;   // names the file in sentences, as the game opens it
    LoadError* error;   // may be null
    // Every block allocated while reading. The game keeps them for good; a refusal, the tools and
    // the fuzz targets give them back with reader_release.
    std::vector<void*> blocks;
    // When set, the sound bank reader appends each entry's sample size here (kuvaro-data dump).
    std::vector<uint32_t>* sample_sizes;
};

void reader_init(DataReader* reader, const uint8_t* bytes, size_t size, const char* path, LoadError* error);
// Frees every block the reader allocated. Samples belong to the sound library and stay.
void reader_release(DataReader* reader);

// Reads a whole file into bytes; false with a sentence when it cannot be opened or read.
bool data_file_read(const char* path, std::vector<uint8_t>* bytes, LoadError* error);

// Checks that n bytes are left at the reader's position; otherwise the sentence
// "PATH: file ends at byte SIZE inside WHAT". WHAT is a printf format, formatted only on failure,
// since these checks run for every item of a file.
bool reader_need(DataReader* reader, size_t n, const char* what, ...) __attribute__((format(printf, 3, 4)));
// Moves the position to item_start + stored_length: the stored-length rule, forwards or backwards.
bool reader_seek_item(DataReader* reader, size_t item_start, uint32_t stored_length, const char* what, ...)
    __attribute__((format(printf, 4, 5)));
void* reader_alloc(DataReader* reader, size_t bytes);
// table_create whose blocks the reader remembers.
RecordTable* reader_table(DataReader* reader, int32_t count, int32_t stride);

// Little-endian values at a position the caller has already checked with reader_need.
// Inline because every item of a file reads several; a call each would cost more than the read.
inline uint8_t reader_u8_at(const DataReader* reader, size_t at)
{
    return reader->bytes[at];
}

inline uint16_t reader_u16_at(const DataReader* reader, size_t at)
{
    return static_cast<uint16_t>(reader->bytes[at] | (reader->bytes[at + 1] << 8));
}

inline int16_t reader_i16_at(const DataReader* reader, size_t at)
{
    return static_cast<int16_t>(reader_u16_at(reader, at));
}

inline uint32_t reader_u32_at(const DataReader* reader, size_t at)
{
    return static_cast<uint32_t>(reader_u16_at(reader, at)) | (static_cast<uint32_t>(reader_u16_at(reader, at + 2)) << 16);
}

// The fewest bytes that can code `height` rows of `width` pixels, trailing byte included.
uint64_t rle_min_bytes(uint32_t width, uint32_t height);

// Reads a sprite pack from the reader's position and leaves it just after the last frame.
bool pack_read(DataReader* reader, SpritePack* pack, const SDL_PixelFormat* format);
// Decodes `height` coded rows of `width` pixels into dest and consumes the trailing byte.
// `frame` is the frame's position, for sentences.
bool rle_read_rows(DataReader* reader, int32_t width, int32_t height, uint8_t* dest, int32_t frame);

// Reads a whole character file: header, pack, move table, sound bank.
bool character_read(DataReader* reader, Fighter* fighter, const SDL_PixelFormat* format);
bool move_table_read(DataReader* reader, RecordTable** moves);
bool sound_bank_read(DataReader* reader, RecordTable** sounds);
