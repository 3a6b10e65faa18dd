// Record tables: position access and keyed search.
#include <gtest/gtest.h>

#include "data/record_table.h"

namespace {

// Two 16-bit keys come first in the record. The tests look records up by a alone (table_find_id)
// and by a and b together (table_find_pair).
struct Keyed {
    uint16_t a;
    uint16_t b;
    int32_t payload;
};

RecordTable* make_table(std::initializer_list<Keyed> records)
{
    // The record count comes from the list. Every record is then copied into its position, so this
    // assumes table_create succeeds.
    RecordTable* table = table_create(static_cast<int32_t>(records.size()), sizeof(Keyed));
    int32_t i = 0;
    for (const Keyed& r : records)
        *table_get<Keyed>(table, i++) = r;
    return table;
}

TEST(RecordTable, PositionAccessStaysInsideTheTable)
{
    RecordTable* table = make_table({{1, 0, 10}, {2, 0, 20}, {3, 0, 30}});
    EXPECT_EQ(table_item(table, 3), nullptr);
    EXPECT_EQ(table_item(table, -1), nullptr);
    ASSERT_NE(table_item(table, 2), nullptr);
    EXPECT_EQ(table_get<Keyed>(table, 2)->payload, 30);
    EXPECT_EQ(table_item(nullptr, 0), nullptr);
}

TEST(RecordTable, FindIdGivesTheFirstMatch)
{
    // The id 5 appears at positions 0 and 2, and the search must give the lower one.
    RecordTable* table = make_table({{5, 0, 0}, {7, 0, 0}, {5, 0, 0}});
    EXPECT_EQ(table_find_id(table, 5), 0);
    EXPECT_EQ(table_find_id(table, 7), 1);
    EXPECT_EQ(table_find_id(table, 9), -1);
}

TEST(RecordTable, KeysCompareAtFullWidth)
{
    RecordTable* table = make_table({{0xFFFF, 0xFFFF, 0}});
    // -1 must not match a stored 0xFFFF, and 0x1FFFF must not match it either. The key is neither
    // sign-extended nor cut down to 16 bits when compared.
    EXPECT_EQ(table_find_id(table, -1), -1);
    EXPECT_EQ(table_find_pair(table, -1, -1), -1);
    EXPECT_EQ(table_find_id(table, 0xFFFF), 0);
    EXPECT_EQ(table_find_id(table, 0x1FFFF), -1);
}

TEST(RecordTable, FindPairNeedsBothKeys)
{
    RecordTable* table = make_table({{1, 2, 0}, {2, 1, 0}});
    EXPECT_EQ(table_find_pair(table, 1, 1), -1);
    EXPECT_EQ(table_find_pair(table, 2, 1), 1);
    EXPECT_EQ(table_find_pair(table, 1, 2), 0);
}

TEST(RecordTable, EmptyAndNullTablesFindNothing)
{
    // A table of zero records still exists, and a lookup in it finds nothing instead of failing.
    RecordTable* empty = table_create(0, sizeof(Keyed));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->count, 0);
    EXPECT_EQ(table_item(empty, 0), nullptr);
    EXPECT_EQ(table_find_id(empty, 0), -1);
    EXPECT_EQ(table_find_pair(empty, 0, 0), -1);
    EXPECT_EQ(table_find_id(nullptr, 0), -1);
    EXPECT_EQ(table_find_pair(nullptr, 0, 0), -1);
}

TEST(RecordTable, ImpossibleSizesAreRefused)
{
    EXPECT_EQ(table_create(-1, 4), nullptr);
    EXPECT_EQ(table_create(4, -1), nullptr);
}

}  // namespace
