// The crash log: time prefix, appending, literal texts, and a log that cannot be written.
#include <gtest/gtest.h>

#include <regex>

#include "app/crash_log.h"
#include "test_support.h"

namespace {

TEST(CrashLog, PrefixIsTwentyFourHourWithLeadingZeros)
{
    struct Case {
        int hour, minute;
        const char* prefix;
    } cases[] = {{9, 5, "[09:05] "}, {23, 15, "[23:15] "}, {0, 0, "[00:00] "}, {12, 59, "[12:59] "}};
    for (const Case& c : cases) {
        // Eight characters of the prefix, such as "[09:05] ", plus the terminating zero.
        char out[9];
        log_time_prefix(c.hour, c.minute, out);
        EXPECT_STREQ(out, c.prefix) << c.hour << ":" << c.minute;
    }
}

TEST(CrashLog, LinesAreAppendedInOrderAndKeptAcrossOpenings)
{
    std::string path = test_scratch_dir() + "/crashlog.txt";
    // An earlier run's line: the log must be opened for appending, not rewritten.
    test_write_text(path, "[01:02] from an earlier run\n");
    log_write(path.c_str(), "first %d", 1);
    log_write(path.c_str(), "second");
    std::string text = test_read_text(path);
    // The clock's digits are not fixed, so only their shape is matched; each call adds one
    // prefixed line ending in a newline.
    std::regex expected(R"(\[01:02\] from an earlier run\n\[\d\d:\d\d\] first 1\n\[\d\d:\d\d\] second\n)");
    EXPECT_TRUE(std::regex_match(text, expected)) << text;
}

TEST(CrashLog, ForeignTextIsWrittenByteForByte)
{
    std::string path = test_scratch_dir() + "/crashlog.txt";
    // Percent signs reach the log only as an argument of "%s", so they are written as they stand
    // and never read as conversions.
    const char* sdl_text = "100% of nothing: %s %n";
    log_write(path.c_str(), "%s", sdl_text);
    log_write(path.c_str(), "ERROR cargando m\xFA" "sica: %s", "File not found");
    std::string text = test_read_text(path);
    size_t first_end = text.find('\n');
    ASSERT_NE(first_end, std::string::npos);
    // Offset 8 skips the time prefix of each line.
    EXPECT_EQ(text.substr(8, first_end - 8), sdl_text);
    EXPECT_EQ(text.substr(first_end + 1 + 8), "ERROR cargando m\xFAsica: File not found\n");
}

TEST(CrashLog, AnUnwritableLogIsPassedOverQuietly)
{
    // The folder does not exist; the call must return normally and leave nothing readable there.
    std::string path = test_scratch_dir() + "/no-such-folder/crashlog.txt";
    log_write(path.c_str(), "lost");
    EXPECT_TRUE(test_read_file(path).empty());
}

}  // namespace
