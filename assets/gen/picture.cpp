// picture.cpp -- truecolour canvases, their reduction to a palette, frames and PNG previews.
// Pictures are painted in floating-point colour and reduced once, so every picture can own the
// 255 colours that suit it best.
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "content.h"

RgbImage rgb_image(int width, int height, Rgb fill)
{
    RgbImage image;
    image.width = width;
    image.height = height;
    image.pixels.assign(static_cast<size_t>(width) * height, fill);
    return image;
}

// Coordinates outside the image read and write the nearest edge pixel instead of failing.
Rgb& rgb_at(RgbImage& image, int x, int y)
{
    x = std::clamp(x, 0, image.width - 1);
    y = std::clamp(y, 0, image.height - 1);
    return image.pixels[static_cast<size_t>(y) * image.width + x];
}

Rgb rgb_mix(Rgb a, Rgb b, float t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void rgb_blend(RgbImage& image, int x, int y, Rgb colour, float amount)
{
    // Unlike rgb_at, a point off the canvas is ignored rather than clamped onto the edge.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height)
        return;
    Rgb& p = rgb_at(image, x, y);
    p = rgb_mix(p, colour, std::clamp(amount, 0.0f, 1.0f));
}

// Palettes store three bytes per entry, and each component is clamped into 0..255.
void palette_set(Palette& palette, int index, int r, int g, int b)
{
    palette[index * 3] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    palette[index * 3 + 1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    palette[index * 3 + 2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

namespace {

struct Colour {
    int c[3];
    int count;
};

struct Box {
    size_t begin, end;  // range in the colour list
};

// Returns the spread of the channel with the largest weighted range and stores that channel
// through the pointer. A box is always non-empty here.
int channel_range(const std::vector<Colour>& colours, const Box& box, int* channel)
{
    int best = -1;
    for (int k = 0; k < 3; k++) {
        int lo = 255, hi = 0;
        for (size_t i = box.begin; i < box.end; i++) {
            lo = std::min(lo, colours[i].c[k]);
            hi = std::max(hi, colours[i].c[k]);
        }
        // Green weighs most in how different two colours look.
        int weighted = (hi - lo) * (k == 1 ? 3 : 2);
        if (weighted > best) {
            best = weighted;
            *channel = k;
        }
    }
    return best;
}

// Rounds a 0..1 component to the nearest byte, clamping values outside that range.
uint8_t to_byte(float v)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255));
}

}  // namespace

// Median cut: writes up to colours palette entries starting at first and returns pixels indexed
// into them. Fewer entries are written when the picture has fewer distinct colours.
IndexedImage picture_quantise(const RgbImage& image, Palette& palette, int first, int colours,
                              float dither)
{
    std::map<uint32_t, int> histogram;
    for (const Rgb& p : image.pixels) {
        uint32_t key = (uint32_t(to_byte(p.r)) << 16) | (uint32_t(to_byte(p.g)) << 8) | to_byte(p.b);
        histogram[key]++;
    }
    std::vector<Colour> list;
    // The map is ordered by packed RGB, so the colour list starts sorted and in the same order on
    // every run.
    for (auto [key, count] : histogram)
        list.push_back({{int(key >> 16), int((key >> 8) & 255), int(key & 255)}, count});

    std::vector<Box> boxes{{0, list.size()}};
    while (static_cast<int>(boxes.size()) < colours) {
        // Split the box with the widest spread, weighted by how many pixels it holds.
        int best = -1, best_channel = 0;
        double best_score = 0;
        for (size_t b = 0; b < boxes.size(); b++) {
            // A box holding one colour cannot be split. If no box has two, the loop stops early.
            if (boxes[b].end - boxes[b].begin < 2)
                continue;
            int channel = 0;
            int range = channel_range(list, boxes[b], &channel);
            long pixels = 0;
            for (size_t i = boxes[b].begin; i < boxes[b].end; i++)
                pixels += list[i].count;
            // The square root keeps large flat areas from taking every split, while still
            // favouring boxes that cover many pixels.
            double score = range * std::sqrt(static_cast<double>(pixels));
            if (score > best_score) {
                best_score = score;
                best = static_cast<int>(b);
                best_channel = channel;
            }
        }
        if (best < 0)
            break;
        Box box = boxes[best];
        // The tie-break on the whole packed colour makes the order, and so the palette, the same
        // from run to run.
        std::sort(list.begin() + box.begin, list.begin() + box.end, [&](const Colour& a, const Colour& b) {
            if (a.c[best_channel] != b.c[best_channel])
                return a.c[best_channel] < b.c[best_channel];
            return (a.c[0] << 16 | a.c[1] << 8 | a.c[2]) < (b.c[0] << 16 | b.c[1] << 8 | b.c[2]);
        });
        long total = 0, half = 0;
        for (size_t i = box.begin; i < box.end; i++)
            total += list[i].count;
        // Splits at the pixel-weighted median, with at least one colour on each side. For counts
        // 1, 1 and 10, half reaches 2 of 12 before the last colour, so the split leaves {1, 1} and
        // {10}.
        size_t split = box.begin + 1;
        for (size_t i = box.begin; i < box.end - 1; i++) {
            half += list[i].count;
            split = i + 1;
            if (half * 2 >= total)
                break;
        }
        boxes[best] = {box.begin, split};
        boxes.push_back({split, box.end});
    }

    std::vector<std::array<float, 3>> entries;
    for (size_t b = 0; b < boxes.size(); b++) {
        double sum[3] = {0, 0, 0};
        long n = 0;
        for (size_t i = boxes[b].begin; i < boxes[b].end; i++) {
            for (int k = 0; k < 3; k++)
                sum[k] += double(list[i].c[k]) * list[i].count;
            n += list[i].count;
        }
        std::array<float, 3> e{};
        for (int k = 0; k < 3; k++) {
            // Each entry is the count-weighted mean of its box, rounded to whole byte values.
            e[k] = static_cast<float>(std::lround(sum[k] / n));
            palette[(first + b) * 3 + k] = static_cast<uint8_t>(e[k]);
        }
        entries.push_back(e);
    }

    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    IndexedImage out;
    out.width = image.width;
    out.height = image.height;
    out.pixels.resize(image.pixels.size());
    for (int y = 0; y < image.height; y++) {
        for (int x = 0; x < image.width; x++) {
            const Rgb& p = image.pixels[static_cast<size_t>(y) * image.width + x];
            // A 4x4 ordered-dither offset of about -0.47 to +0.47 times dither, in 0..255 units.
            // The same offset goes on all three channels, so a zero dither gives a plain
            // nearest-colour match.
            float d = (bayer[y & 3][x & 3] / 16.0f - 0.47f) * dither;
            float want[3] = {p.r * 255 + d, p.g * 255 + d, p.b * 255 + d};
            int best = 0;
            float best_distance = 1e30f;
            for (size_t e = 0; e < entries.size(); e++) {
                float dr = want[0] - entries[e][0], dg = want[1] - entries[e][1], db = want[2] - entries[e][2];
                // Weighted squared distance in byte units, with green weighted most.
                float distance = 2 * dr * dr + 4 * dg * dg + 3 * db * db;
                if (distance < best_distance) {
                    best_distance = distance;
                    best = static_cast<int>(e);
                }
            }
            out.pixels[static_cast<size_t>(y) * image.width + x] = static_cast<uint8_t>(first + best);
        }
    }
    return out;
}

PackFrameSource frame_from_image(uint16_t group, uint16_t index, const IndexedImage& image)
{
    PackFrameSource frame;
    frame.group = group;
    frame.index = index;
    frame.width = image.width;
    frame.height = image.height;
    frame.hot_x = image.hot_x;
    frame.hot_y = image.hot_y;
    frame.pixels = image.pixels;
    return frame;
}

void preview_write(const std::string& path, const IndexedImage& image, const Palette& palette, int scale,
                   Rgb background)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::fprintf(stderr, "kuvaro-content: cannot write %s\n", path.c_str());
        return;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any write error. The structures and file are then released and the
    // function returns without reporting.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return;
    }
    // Upscales by whole pixels: each source pixel becomes a scale-by-scale block.
    int w = image.width * scale, h = image.height * scale;
    png_init_io(png, file);
    png_set_IHDR(png, info, w, h, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<png_byte> row(static_cast<size_t>(w) * 3);
    for (int y = 0; y < h; y++) {
        for (int x = 0; x < w; x++) {
            uint8_t i = image.pixels[static_cast<size_t>(y / scale) * image.width + x / scale];
            for (int k = 0; k < 3; k++) {
                float bg = k == 0 ? background.r : k == 1 ? background.g : background.b;
                // Index 0 is painted in the background colour, unless background.r is negative, in
                // which case palette entry 0 is used.
                row[x * 3 + k] = i || background.r < 0 ? palette[i * 3 + k] : to_byte(bg);
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}
