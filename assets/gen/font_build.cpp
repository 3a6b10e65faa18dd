// font_build.cpp -- turns the text bitmaps of assets/font into fnt/fnt5.ssp, one frame per character.
// Every glyph is six pixels wide with its hot spot on its top-left corner, so the pen advances six
// pixels per character and a line of text hangs from the y it is drawn at.
#include <cstdio>
#include <cstdlib>

#include "content.h"

static constexpr int GLYPH_ADVANCE = 6;

// Turns a header's name into a character code. The words space, hash and backslash name those
// three characters, and any other one-character name stands for itself. Every other name gives -1,
// which the caller's 32..126 range check rejects.
static int glyph_code(const std::string& name)
{
    if (name == "space")
        return ' ';
    if (name == "hash")
        return '#';
    if (name == "backslash")
        return '\\';
    if (name.size() == 1)
        return static_cast<unsigned char>(name[0]);
    return -1;
}

std::vector<IndexedImage> font_glyphs(const std::string& source_dir)
{
    std::string path = source_dir + "/font/font5x7.txt";
    std::vector<std::string> raw = source_read_raw(path);
    // Indexed directly by character code, but only codes 32 to 126 are ever filled. The seen flags
    // catch a character that is drawn twice or never drawn at all.
    std::vector<IndexedImage> glyphs(128);
    std::vector<bool> seen(128, false);
    // Stays -1 until the first "= name" header, so a pixel row that comes before any header fails
    // the check below.
    int code = -1;
    for (size_t n = 0; n < raw.size(); n++) {
        std::string line = raw[n];
        // Trailing spaces and carriage returns are dropped, so files with CRLF line endings read
        // the same and all-blank lines are skipped.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            continue;
        SourceLine where{path, static_cast<int>(n + 1), {line}};
        if (line.rfind("= ", 0) == 0) {
            code = glyph_code(line.substr(2));
            if (code < 32 || code > 126)
                source_fail(where, "unknown glyph name \"" + line.substr(2) + "\"");
            if (seen[code])
                source_fail(where, "glyph drawn twice");
            seen[code] = true;
            glyphs[code].width = GLYPH_ADVANCE;
            continue;
        }
        // Rows go to the glyph named by the latest header. Each source row becomes six pixels:
        // five drawn ones and a blank sixth column. So the width stays equal to GLYPH_ADVANCE, and
        // the height counts the rows.
        if (code < 0 || line.size() != 5 || line.find_first_not_of(".X") != std::string::npos)
            source_fail(where, "a glyph row is five of '.' and 'X'");
        IndexedImage& glyph = glyphs[code];
        for (char c : line)
            glyph.pixels.push_back(c == 'X' ? 1 : 0);
        glyph.pixels.push_back(0);  // the gap before the next character
        glyph.height++;
    }
    // Every printable ASCII character must be present with 7 to 9 rows. The first failure ends the
    // program with exit status 1.
    for (int c = 32; c <= 126; c++) {
        if (!seen[c]) {
            std::fprintf(stderr, "%s: no glyph for character %d\n", path.c_str(), c);
            std::exit(1);
        }
        if (glyphs[c].height < 7 || glyphs[c].height > 9) {
            std::fprintf(stderr, "%s: glyph %d has %d rows, wants 7, or up to 9 with a descender\n", path.c_str(), c,
                         glyphs[c].height);
            std::exit(1);
        }
    }
    return glyphs;
}

std::vector<uint8_t> font_build(const std::string& source_dir, const std::string& preview_dir)
{
    std::vector<IndexedImage> glyphs = font_glyphs(source_dir);
    PackSource pack;
    // Glyph pixels are only 0 or 1, so entry 1 is the one ink colour the font needs.
    palette_set(pack.palette, 1, 255, 235, 101);
    // Group 0, with the character code as the frame index, giving 95 frames in code order.
    for (int c = 32; c <= 126; c++)
        pack.frames.push_back(frame_from_image(0, static_cast<uint16_t>(c), glyphs[c]));

    if (!preview_dir.empty()) {
        // The whole character set on one strip, to look at.
        IndexedImage sheet;
        sheet.width = 16 * GLYPH_ADVANCE + 4;
        sheet.height = 6 * 11 + 2;
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
        for (int c = 32; c <= 126; c++) {
            // Sixteen characters per row, an 11-pixel row pitch and a 2-pixel margin, with code 32
            // starting the first row. For example 'A' (65) gives ox = 2 + 1*6 = 8 and oy = 2 +
            // (4-2)*11 = 24.
            int ox = 2 + (c % 16) * GLYPH_ADVANCE, oy = 2 + (c / 16 - 2) * 11;
            const IndexedImage& g = glyphs[c];
            for (int y = 0; y < g.height; y++)
                for (int x = 0; x < g.width; x++)
                    sheet.pixels[static_cast<size_t>(oy + y) * sheet.width + ox + x] = g.pixels[y * g.width + x];
        }
        preview_write(preview_dir + "/font.png", sheet, pack.palette, 4, {0.1f, 0.1f, 0.2f});
    }
    return pack_write(pack);
}
