// record_table.cpp -- counted record tables: creation, position access and keyed linear search.
#include "data/record_table.h"

#include <cstdlib>
#include <cstring>

RecordTable* table_create(int32_t count, int32_t stride)
{
    if (count < 0 || stride < 0)
        return nullptr;
    // Only where size_t is 32 bits can the block's size wrap, but a wrapped size would hand back a
    // block far smaller than the records written into it.
    size_t bytes;
    if (__builtin_mul_overflow(static_cast<size_t>(count), static_cast<size_t>(stride), &bytes))
        return nullptr;
    auto* table = static_cast<RecordTable*>(std::malloc(sizeof(RecordTable)));
    if (!table)
        return nullptr;
    // malloc(0) may give null; an empty table still needs a table record.
    table->data = static_cast<uint8_t*>(std::malloc(bytes ? bytes : 1));
    if (!table->data) {
        std::free(table);
        return nullptr;
    }
    table->count = count;
    table->stride = stride;
    return table;
}

void* table_item(const RecordTable* table, int32_t i)
{
    if (!table || i < 0 || i >= table->count)
        return nullptr;
    return table->data + static_cast<size_t>(i) * static_cast<size_t>(table->stride);
}

// Keys are read as unsigned 16-bit values and widened, so -1 never matches 0xFFFF.
static uint32_t key_at(const RecordTable* table, int32_t i, int field)
{
    uint16_t key;
    std::memcpy(&key, table->data + static_cast<size_t>(i) * table->stride + field * 2, sizeof key);
    return key;
}

int32_t table_find_id(const RecordTable* table, int32_t key)
{
    if (!table || table->stride < 2)
        return -1;
    for (int32_t i = 0; i < table->count; i++)
        if (key_at(table, i, 0) == static_cast<uint32_t>(key))
            return i;
    return -1;
}

int32_t table_find_pair(const RecordTable* table, int32_t a, int32_t b)
{
    if (!table || table->stride < 4)
        return -1;
    for (int32_t i = 0; i < table->count; i++)
        if (key_at(table, i, 0) == static_cast<uint32_t>(a) && key_at(table, i, 1) == static_cast<uint32_t>(b))
            return i;
    return -1;
}
