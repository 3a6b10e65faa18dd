// content.h -- the content generator's shared pieces: text sources, indexed images, palettes,
// and the builders that turn assets/ into the data folder.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "data/data_writer.h"

// ---- text sources -------------------------------------------------------------------------------

// One non-empty line of a text source with '#' comments removed, split on white space.
struct SourceLine {
    std::string file;
    int number = 0;
    std::vector<std::string> words;
};

// Reads a text source; a missing file ends the generator with a sentence naming it.
std::vector<SourceLine> source_read_lines(const std::string& path);
// The raw lines (comments kept out), for bitmaps drawn as text.
std::vector<std::string> source_read_raw(const std::string& path);
[[noreturn]] void source_fail(const SourceLine& line, const std::string& what);
// "key=value" words after the first `skip` words; a word without '=' is a failure.
std::map<std::string, std::string> source_pairs(const SourceLine& line, size_t skip);
double source_number(const SourceLine& line, const std::map<std::string, std::string>& pairs,
                     const std::string& key, double fallback);

// ---- pictures -------------------------------------------------------------------------------------

using Palette = std::array<uint8_t, 768>;

struct Rgb {
    float r = 0, g = 0, b = 0;
};

// A picture in palette indices; 0 is transparent wherever the picture is drawn transparent.
struct IndexedImage {
    int width = 0;
    int height = 0;
    int hot_x = 0;
    int hot_y = 0;
    std::vector<uint8_t> pixels;
};

// A truecolour canvas that pictures are painted on before they are reduced to a palette.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;
};

RgbImage rgb_image(int width, int height, Rgb fill);
Rgb& rgb_at(RgbImage& image, int x, int y);
void rgb_blend(RgbImage& image, int x, int y, Rgb colour, float amount);
Rgb rgb_mix(Rgb a, Rgb b, float t);

// Reduces a painted picture to at most `colours` palette entries (median cut, then ordered dither)
// placed from palette index `first` on. Deterministic: the same picture gives the same bytes.
IndexedImage picture_quantise(const RgbImage& image, Palette& palette, int first, int colours,
                              float dither);

void palette_set(Palette& palette, int index, int r, int g, int b);
PackFrameSource frame_from_image(uint16_t group, uint16_t index, const IndexedImage& image);

// Writes an indexed picture as a PNG, for looking at the content while it is made.
void preview_write(const std::string& path, const IndexedImage& image, const Palette& palette,
                   int scale, Rgb background);

// ---- the builders ---------------------------------------------------------------------------------

// Glyph pictures by character code (32 to 126 filled), hot spot top-left, six pixels apart.
std::vector<IndexedImage> font_glyphs(const std::string& source_dir);
std::vector<uint8_t> font_build(const std::string& source_dir, const std::string& preview_dir);
std::vector<uint8_t> pictures_build(const std::string& source_dir, const std::string& preview_dir);
std::vector<uint8_t> character_build(const std::string& source_dir, const std::string& preview_dir);

// Sound: 8-bit mono WAV images for the character's sound bank, and the two music files.
std::vector<SoundSource> sound_effects_build();
int sound_effect_key(const std::string& name);  // index in sound group 0, or -1
std::vector<uint8_t> music_build(const std::string& score_path, bool loop);

// The fighter renderer is shared with the title picture, which shows two fighters.
struct PoseDrawing {
    IndexedImage image;        // hot spot on the anchor (feet on the floor)
    std::vector<HitBox> body;  // head, trunk, legs
    HitBox head, trunk, legs;
    std::map<std::string, HitBox> strikers;  // "hand_n", "hand_f", "foot_n", "foot_f"
};
struct PoseLibrary;
PoseLibrary* poses_load(const std::string& path);
PoseDrawing pose_draw(const PoseLibrary* library, const std::string& name, const SourceLine& where);
Palette fighter_palette(bool alternate);
