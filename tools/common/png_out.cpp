// png_out.cpp -- RGB565 screens to 8-bit RGB PNG files.
#include "png_out.h"

#include <png.h>

#include <cstdio>
#include <vector>

#include "rgb565.h"

bool png_write_rgb565(const char* path, const void* pixels, int width, int height, int pitch)
{
    FILE* file = std::fopen(path, "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports a later error by longjmp back to this setjmp, so both a failed creation and a
    // write error end here, freeing the structs and closing the file.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // One row buffer of three bytes per pixel is reused for every row.
    std::vector<png_byte> row(static_cast<size_t>(width) * 3);
    for (int y = 0; y < height; y++) {
        // pitch counts bytes, so each row is found by stepping bytes before the row is read as
        // 16-bit pixels.
        auto* src = reinterpret_cast<const uint16_t*>(static_cast<const uint8_t*>(pixels) + y * pitch);
        for (int x = 0; x < width; x++) {
            rgb565_widen(src[x], &row[x * 3]);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // The result also depends on fclose, which flushes whatever is still buffered.
    return std::fclose(file) == 0;
}
