// The byte reader's size checks with the sizes a file can state, which must hold where size_t and
// pointers are 32 bits (WebAssembly) as well as on the desktop: a sum or product past 4 GiB wraps
// there to a small number that passes a check. The fuzz targets cannot reach these on a 64-bit
// machine; the cases are built to fail in a 32-bit build of this test whose checks sum or multiply.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "data/data_reader.h"
#include "data/record_table.h"

namespace {

TEST(DataReader, StoredLengthsNeverMoveBackOrPastTheEnd)
{
    std::vector<uint8_t> bytes(64);
    struct Case {
        size_t item_start;
        uint32_t stored_length;
        bool fits;
        size_t pos;  // after a seek that fits
    } cases[] = {
        {10, 54, true, 64},           // up to the last byte
        {10, 0, true, 10},            // an empty item
        {10, 55, false, 0},           // one byte past the end
        {10, 0xFFFFFFFA, false, 0},   // 10 + 0xFFFFFFFA is 4 in 32 bits: back inside the file
        {64, 0xFFFFFFC0, false, 0},   // 64 + 0xFFFFFFC0 is 0 in 32 bits: back to its start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.item_start) + " + " + std::to_string(c.stored_length));
        LoadError error = {};
        DataReader reader;
        reader_init(&reader, bytes.data(), bytes.size(), "test.sch", &error);
        reader.pos = 30;
        EXPECT_EQ(reader_seek_item(&reader, c.item_start, c.stored_length, "item %d", 7), c.fits);
        if (c.fits) {
            EXPECT_EQ(reader.pos, c.pos);
        } else {
            EXPECT_EQ(reader.pos, 30u);
            EXPECT_EQ(std::string(error.text),
                      "test.sch: file ends at byte 64 inside item 7 (its stored length " +
                          std::to_string(c.stored_length) + " runs to byte " +
                          std::to_string(static_cast<uint64_t>(c.item_start) + c.stored_length) + ")");
        }
    }
}

// A record table's block is count * stride bytes; in 32 bits 65536 * 65536 is 0 and 65537 * 65535
// is 65535, a block far smaller than the records written into it. On a 64-bit machine the same
// sizes are 4 GiB, which a test cannot ask for, so the case is for 32-bit builds.
TEST(DataReader, RecordTablesWhoseSizeWrapsAreRefused)
{
    if (sizeof(size_t) > 4)
        GTEST_SKIP() << "only a 32-bit size_t can wrap at these counts";
    EXPECT_EQ(table_create(65536, 65536), nullptr);
    EXPECT_EQ(table_create(65537, 65535), nullptr);
    EXPECT_EQ(table_create(INT32_MAX, 8), nullptr);
    RecordTable* fits = table_create(65535, 16);
    ASSERT_NE(fits, nullptr);
    EXPECT_NE(table_item(fits, 65534), nullptr);
}

}  // namespace
