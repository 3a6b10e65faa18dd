// data_reader.cpp -- checked little-endian reads over a data file held in memory.
#include "data/data_reader.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

void reader_init(DataReader* reader, const uint8_t* bytes, size_t size, const char* path, LoadError* error)
{
    reader->bytes = bytes;
    reader->size = size;
    reader->pos = 0;
    reader->path = path;
    reader->error = error;
    reader->blocks.clear();
    reader->sample_sizes = nullptr;
}

void reader_release(DataReader* reader)
{
    for (void* block : reader->blocks)
        std::free(block);
    reader->blocks.clear();
}

bool data_file_read(const char* path, std::vector<uint8_t>* bytes, LoadError* error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return load_fail(error, "%s: cannot be opened (%s)", path, std::strerror(errno));
    bytes->clear();
    uint8_t chunk[65536];
    size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes->insert(bytes->end(), chunk, chunk + got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return load_fail(error, "%s: read error after byte %zu", path, bytes->size());
    return true;
}

bool reader_need(DataReader* reader, size_t n, const char* what, ...)
{
    if (reader->pos <= reader->size && n <= reader->size - reader->pos)
        return true;
    char item[200];
    va_list args;
    va_start(args, what);
    std::vsnprintf(item, sizeof item, what, args);
    va_end(args);
    return load_fail(reader->error, "%s: file ends at byte %zu inside %s", reader->path, reader->size, item);
}

bool reader_seek_item(DataReader* reader, size_t item_start, uint32_t stored_length, const char* what, ...)
{
    // The stored length is unsigned, so the next item never starts before this one did. Compared
    // as what is left rather than summed, since the sum can wrap where size_t is 32 bits.
    if (item_start <= reader->size && stored_length <= reader->size - item_start) {
        reader->pos = item_start + stored_length;
        return true;
    }
    char item[200];
    va_list args;
    va_start(args, what);
    std::vsnprintf(item, sizeof item, what, args);
    va_end(args);
    return load_fail(reader->error, "%s: file ends at byte %zu inside %s (its stored length %u runs to byte %llu)",
                     reader->path, reader->size, item, stored_length,
                     static_cast<unsigned long long>(item_start) + stored_length);
}

void* reader_alloc(DataReader* reader, size_t bytes)
{
    void* block = std::malloc(bytes ? bytes : 1);
    if (block)
        reader->blocks.push_back(block);
    return block;
}

RecordTable* reader_table(DataReader* reader, int32_t count, int32_t stride)
{
    RecordTable* table = table_create(count, stride);
    if (table) {
        // table_create takes both blocks from malloc.
        reader->blocks.push_back(table->data);
        reader->blocks.push_back(table);
    }
    return table;
}

uint64_t rle_min_bytes(uint32_t width, uint32_t height)
{
    // A run codes up to 63 pixels in two bytes; a single leftover pixel may be one literal byte.
    uint64_t row = 0;
    if (width > 0) {
        uint32_t rest = width % 63;
        row = 2ull * (width / 63) + (rest == 0 ? 0 : rest == 1 ? 1 : 2);
    }
    return row * height + 1;
}
