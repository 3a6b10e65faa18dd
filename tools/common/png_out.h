// png_out.h -- writes a 16-bit RGB565 screen as an 8-bit RGB PNG, for screenshots and previews.
#pragma once
#include <cstdint>

// Each 5-6-5 pixel is widened as rgb565_widen does.
bool png_write_rgb565(const char* path, const void* pixels, int width, int height, int pitch);
