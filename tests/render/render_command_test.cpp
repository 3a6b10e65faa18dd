// render_command_test.cpp -- kuvaro-data render, run as the program it is: its picture and its errors.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/data_writer.h"
#include "test_support.h"

namespace {

struct Outcome {
    int status;
    std::string err;
};

Outcome render(const std::string& dir, const std::string& arguments)
{
    std::string err_path = dir + "/stderr.txt";
    std::string command = std::string(KUVARO_BIN_DIR) + "/kuvaro-data render " + arguments + " 2>" + err_path;
    int raw = std::system(command.c_str());
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, test_read_text(err_path)};
}

// The whole 320x240 screen of a PNG written by render, as RGB bytes; empty when it cannot be read.
std::vector<uint8_t> read_screen(const std::string& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> rgb(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) || image.width != 320 || image.height != 240)
        return {};
    return rgb;
}

// A pack with one 3x2 frame (5, 9): red pixels around a transparent one, hot spot (1, 1), and one
// 4x3 frame (5, 10) of red with its hot spot (-5, -5) outside it.
std::string write_pack(const std::string& dir)
{
    PackSource source;
    source.palette[3] = 255;      // index 1: red
    source.palette[7] = 255;      // index 2: green
    PackFrameSource frame;
    frame.group = 5;
    frame.index = 9;
    frame.width = 3;
    frame.height = 2;
    frame.hot_x = 1;
    frame.hot_y = 1;
    frame.pixels = {1, 0, 2, 1, 1, 1};
    source.frames.push_back(frame);
    frame.index = 10;
    frame.width = 4;
    frame.height = 3;
    frame.hot_x = -5;
    frame.hot_y = -5;
    frame.pixels.assign(12, 1);
    source.frames.push_back(frame);
    std::string path = dir + "/one.ssp";
    test_write_file(path, pack_write(source));
    return path;
}

TEST(RenderCommand, DrawsTheFrameAtItsPlayAreaPositionOnABlackScreen)
{
    std::string dir = test_scratch_dir();
    std::string pack = write_pack(dir);
    if (test_read_file(pack).empty())
        GTEST_SKIP() << "the pack writer is not built in this tree";
    // Mirrored left-right (0x101): the hot spot (1, 1) stays on (10, 20), green lands left of it.
    Outcome run = render(dir, pack + " 5 9 10 0x14 0x101 " + dir + "/out.png");
    ASSERT_EQ(run.status, 0) << run.err;

    std::vector<uint8_t> rgb = read_screen(dir + "/out.png");
    ASSERT_FALSE(rgb.empty());

    auto colour = [&](int sx, int sy) {
        const uint8_t* p = &rgb[(static_cast<size_t>(sy) * 320 + sx) * 3];
        return p[0] << 16 | p[1] << 8 | p[2];
    };
    int lit = 0;
    for (int sy = 0; sy < 240; sy++)
        for (int sx = 0; sx < 320; sx++)
            lit += colour(sx, sy) != 0;
    EXPECT_EQ(lit, 5);  // the transparent pixel stays black
    // Play-area columns 9..11, rows 19..20, at screen offset (32, 24); mirrored, so source column 2
    // (green in the top row) is at column 9 and source column 0 at column 11.
    EXPECT_EQ(colour(41, 43), 0x00FF00);
    EXPECT_EQ(colour(42, 43), 0x000000);
    EXPECT_EQ(colour(43, 43), 0xFF0000);
    EXPECT_EQ(colour(41, 44), 0xFF0000);
    EXPECT_EQ(colour(43, 44), 0xFF0000);
}

TEST(RenderCommand, RefusesWithASentenceAndStatus)
{
    std::string dir = test_scratch_dir();
    std::string pack = write_pack(dir);
    std::string out = " " + dir + "/out.png";
    struct Case {
        std::string arguments;
        int status;
        std::string said;
    } cases[] = {
        {pack + " 5 9 10 20", 2, "usage"},
        {pack + " 5 9 10 20 0x1G" + out, 1, "FLAGS \"0x1G\" is not a whole number"},
        {pack + " 5 9 10 20 0x" + out, 1, "FLAGS"},
        {pack + " 70000 9 10 20 0" + out, 1, "GROUP \"70000\""},
        {pack + " 5 9 ten 20 0" + out, 1, "X \"ten\""},
        {pack + " 5 9 10 99999999999 0" + out, 1, "Y \"99999999999\""},
        {dir + "/missing.ssp 5 9 10 20 0" + out, 1, "missing.ssp"},
    };
    for (const Case& c : cases) {
        Outcome run = render(dir, c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.arguments << ": " << run.err;
    }
    if (!test_read_file(pack).empty()) {
        Outcome run = render(dir, pack + " 5 8 10 20 0" + out);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("no frame with group 5 and index 8"), std::string::npos) << run.err;
    }
}

// Any position or flags that fit an int draw (here nothing, the frame being far off the play area)
// and write the picture; numbers beyond an int are refused with a sentence. Never a crash, and in the
// sanitizer build never an overflow report: the placement of a frame whose hot spot lies outside it
// is worked out in 64 bits.
TEST(RenderCommand, HostileNumbersEndInAPictureOrASentence)
{
    std::string dir = test_scratch_dir();
    std::string pack = write_pack(dir);
    if (test_read_file(pack).empty())
        GTEST_SKIP() << "the pack writer is not built in this tree";
    struct Case {
        std::string numbers;  // X Y FLAGS
        const char* refused;  // null: a picture is written
    } cases[] = {
        {"2147483647 0 0", nullptr},
        {"2147483647 2147483647 0x103", nullptr},
        {"-2147483648 -2147483648 0x101", nullptr},
        {"-2147483648 2147483647 0x80000102", nullptr},
        {"0x7FFFFFFF -2147483648 0xFFFFFFFF", nullptr},
        {"2147483648 0 0", "X \"2147483648\""},
        {"0 -2147483649 0x100", "Y \"-2147483649\""},
        {"0 0 0x100000000", "FLAGS \"0x100000000\""},
        {"0 0 -2147483649", "FLAGS \"-2147483649\""},
    };
    for (const Case& c : cases) {
        std::string out = dir + "/hostile.png";
        std::remove(out.c_str());
        Outcome run = render(dir, pack + " 5 10 " + c.numbers + " " + out);
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << c.numbers << ": " << run.err;
        EXPECT_EQ(run.err.find("Sanitizer"), std::string::npos) << c.numbers << ": " << run.err;
        if (c.refused) {
            EXPECT_EQ(run.status, 1) << c.numbers;
            EXPECT_NE(run.err.find(c.refused), std::string::npos) << c.numbers << ": " << run.err;
            continue;
        }
        EXPECT_EQ(run.status, 0) << c.numbers << ": " << run.err;
        std::vector<uint8_t> rgb = read_screen(out);
        ASSERT_FALSE(rgb.empty()) << c.numbers;
        EXPECT_EQ(std::count(rgb.begin(), rgb.end(), 0), static_cast<long>(rgb.size())) << c.numbers;
    }
}

}  // namespace
