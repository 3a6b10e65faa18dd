// record_table.h -- counted tables of fixed-size records, found by position or by a 16-bit key.
// Every collection loaded from a data file lives in one of these from start-up to exit.
#pragma once
#include <cstdint>

struct RecordTable {
    int32_t count;   // number of records
    int32_t stride;  // size of one record in bytes
    uint8_t* data;   // count * stride bytes, records back to back in file order
};

// Null when the block cannot be had, when count or stride is negative, or when count * stride
// does not fit a size_t.
RecordTable* table_create(int32_t count, int32_t stride);
// Null for a null table or a position outside 0..count-1, so a failed search (-1) gives null.
void* table_item(const RecordTable* table, int32_t i);
// Position of the first record whose leading u16 equals key, or -1. Keys compare at full width.
int32_t table_find_id(const RecordTable* table, int32_t key);
// Position of the first record whose first two u16 equal (a, b), or -1.
int32_t table_find_pair(const RecordTable* table, int32_t a, int32_t b);

// Typed access; the caller names the record type the table was created with.
template <class T>
inline T* table_get(const RecordTable* table, int32_t i)
{
    return static_cast<T*>(table_item(table, i));
}
