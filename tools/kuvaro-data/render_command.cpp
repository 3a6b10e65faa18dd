// render_command.cpp -- kuvaro-data render: one frame of a sprite pack drawn the way the game draws
// it, on a black 320x240 screen with the game's play area, saved as a PNG for a content maker to see.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands.h"
#include "png_out.h"
#include "render/draw.h"
#include "render/screen.h"
#include "sim.h"

namespace {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

// Reads a whole number in decimal, or in hexadecimal after "0x"; a leading '-' is allowed in
// decimal. False when text is not such a number or lies outside low..high.
bool parse_number(const char* text, int64_t low, int64_t high, int64_t* out)
{
    bool hex = text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const char* digits = hex ? text + 2 : text;
    // strtoll would also take leading blanks and a sign after "0x"; neither is a number here.
    if (!(*digits >= '0' && *digits <= '9') && !(!hex && *digits == '-') &&
        !(hex && ((*digits >= 'a' && *digits <= 'f') || (*digits >= 'A' && *digits <= 'F'))))
        return false;
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(digits, &end, hex ? 16 : 10);
    if (errno || end == digits || *end || value < low || value > high)
        return false;
    *out = value;
    return true;
}

struct Argument {
    const char* name;
    int64_t low, high;
};

}  // namespace

int data_render_command(int argc, char** argv)
{
    if (argc != 7) {
        std::fprintf(stderr, "usage: kuvaro-data render FILE.ssp GROUP INDEX X Y FLAGS OUT.png\n");
        return 2;
    }
    const char* path = argv[0];
    const char* out_path = argv[6];
    // FLAGS is a signed 32-bit value; its hexadecimal form may spell the top bit as 0x80000000.
    const Argument arguments[5] = {{"GROUP", 0, 65535},
                                   {"INDEX", 0, 65535},
                                   {"X", INT32_MIN, INT32_MAX},
                                   {"Y", INT32_MIN, INT32_MAX},
                                   {"FLAGS", INT32_MIN, UINT32_MAX}};
    int64_t values[5];
    for (int i = 0; i < 5; i++)
        if (!parse_number(argv[1 + i], arguments[i].low, arguments[i].high, &values[i])) {
            std::fprintf(stderr,
                         "kuvaro-data render: %s \"%s\" is not a whole number from %lld to %lld "
                         "(decimal, or hexadecimal after 0x).\n",
                         arguments[i].name, argv[1 + i], static_cast<long long>(arguments[i].low),
                         static_cast<long long>(arguments[i].high));
            return 1;
        }

    // Frames point into their pack, so it stays put for the rest of the run.
    static SpritePack pack;
    LoadError error{};
    if (!pack_load(path, &pack, sim_screen_format(), &error)) {
        std::fprintf(stderr, "kuvaro-data render: %s\n", error.text);
        return 1;
    }
    const SpriteFrame* frame = pack_frame(&pack, static_cast<int32_t>(values[0]), static_cast<int32_t>(values[1]));
    if (!frame) {
        std::fprintf(stderr, "kuvaro-data render: %s has no frame with group %lld and index %lld.\n", path,
                     static_cast<long long>(values[0]), static_cast<long long>(values[1]));
        return 1;
    }

    std::vector<uint16_t> screen(SCREEN_W * SCREEN_H, 0);
    screen_set_size(SCREEN_W, SCREEN_H, SCREEN_W * 2);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin(32, 24);
    draw_sprite(static_cast<int32_t>(values[2]), static_cast<int32_t>(values[3]), frame, frame->colour_map,
                screen.data(), static_cast<int32_t>(static_cast<uint32_t>(values[4])));

    if (!png_write_rgb565(out_path, screen.data(), SCREEN_W, SCREEN_H, SCREEN_W * 2)) {
        std::fprintf(stderr, "kuvaro-data render: %s could not be written.\n", out_path);
        return 1;
    }
    return 0;
}
