// sheet_command.cpp -- kuvaro-data sheet: a contact sheet of a character's moves, one row per move,
// every step drawn by the game's own draw_sprite with its attack boxes (red) and body boxes (blue)
// outlined, and labelled with move id, step, duration, flags, ideal distance and score.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "commands.h"
#include "data/character.h"
#include "data/record_table.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "png_out.h"
#include "render/draw.h"
#include "render/screen.h"
#include "sim.h"

namespace {

// Each step gets a CELL_W by CELL_H cell, and the first LABEL_W pixels of each row hold the move's
// id and trigger.
constexpr int CELL_W = 100, CELL_H = 132, LABEL_W = 34;
// A step's sprite and boxes are placed relative to this point, and the floor line runs one pixel
// below it.
constexpr int ANCHOR_X = 50, ANCHOR_Y = 100;  // where the anchor sits inside a cell
// The sheet is one picture held whole in memory: a file whose counts would make it bigger than
// this (65,535 moves, or one move of 65,535 steps) gets a sentence, not gigabytes. The limits
// still hold a couple of hundred moves, in a picture that stays easy to open.
constexpr int64_t MAX_SHEET_SIDE = 32767;
// The side limit allows 32767 / 132 = 248 moves, or (32767 - 34) / 100 = 327 steps in the longest
// move; the pixel limit caps the whole picture at 64 Mi pixels.
constexpr int64_t MAX_SHEET_PIXELS = 64 * 1024 * 1024;

// Colours are RGB565 values, the format that draw_sprite writes into the sheet and
// png_write_rgb565 reads.
constexpr uint16_t RED = 0xF800, BLUE = 0x335F, GREY = 0x8410, WHITE = 0xFFFF, DARK = 0x2124, FLOOR = 0x5AEB;

// A 3x5 font for the labels: digits, A to F for the flags, and a minus sign.
const char* glyph_rows(char c)
{
    // Each glyph string holds 15 characters, three per row for five rows, top row first; a '1'
    // sets a pixel.
    switch (c) {
    case '0': return "111101101101111";
    case '1': return "010110010010111";
    case '2': return "111001111100111";
    case '3': return "111001111001111";
    case '4': return "101101111001001";
    case '5': return "111100111001111";
    case '6': return "111100111101111";
    case '7': return "111001010010010";
    case '8': return "111101111101111";
    case '9': return "111101111001111";
    case 'A': return "010101111101101";
    case 'B': return "110101110101110";
    case 'C': return "111100100100111";
    case 'D': return "110101101101110";
    case 'E': return "111100111100111";
    case 'F': return "111100111100100";
    case '-': return "000000111000000";
    // Any other character has no glyph: text skips it but still advances past its place.
    default: return nullptr;
    }
}

struct Sheet {
    int width, height;
    std::vector<uint16_t> pixels;
    void put(int x, int y, uint16_t c)
    {
        // Pixels outside the sheet are dropped, so labels and boxes reaching past an edge draw
        // only their visible part.
        if (x >= 0 && y >= 0 && x < width && y < height)
            pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void text(int x, int y, const char* s, uint16_t c)
    {
        // Glyphs advance 4 pixels, three wide plus one blank column.
        for (; *s; s++, x += 4) {
            const char* rows = glyph_rows(*s);
            if (!rows)
                continue;
            for (int r = 0; r < 5; r++)
                for (int k = 0; k < 3; k++)
                    if (rows[r * 3 + k] == '1')
                        put(x + k, y + r, c);
        }
    }
    void outline(int x1, int y1, int x2, int y2, uint16_t c)
    {
        // Both corners are included; if x1 > x2 the horizontal edges are skipped, and if y1 > y2
        // the vertical ones are.
        for (int x = x1; x <= x2; x++) {
            put(x, y1, c);
            put(x, y2, c);
        }
        for (int y = y1; y <= y2; y++) {
            put(x1, y, c);
            put(x2, y, c);
        }
    }
};

void draw_boxes(Sheet& sheet, const RecordTable* boxes, int ax, int ay, uint16_t colour)
{
    if (!boxes)
        return;
    for (int32_t i = 0; i < boxes->count; i++) {
        const HitBox* b = table_get<HitBox>(boxes, i);
        // Box corners are offsets from the anchor point.
        sheet.outline(ax + b->x1, ay + b->y1, ax + b->x2, ay + b->y2, colour);
    }
}

}  // namespace

int data_sheet_command(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: kuvaro-data sheet FILE.sch OUT.png\n");
        return 2;
    }
    // Set before character_load, which is given no screen format of its own.
    screen_format = sim_screen_format();
    static Fighter fighter;
    LoadError error{};
    if (!character_load(&fighter, argv[0], &error)) {
        std::fprintf(stderr, "%s\n", error.text);
        return 1;
    }
    // An empty move table would give a picture zero pixels high.
    if (fighter.moves->count == 0) {
        std::fprintf(stderr, "%s: the move table holds no moves, so there is no sheet to draw\n", argv[0]);
        return 1;
    }
    // Starts at 1, so a character whose moves all have no steps still gets one cell column, a
    // sheet 134 pixels wide.
    int32_t most_steps = 1;
    for (int32_t m = 0; m < fighter.moves->count; m++)
        most_steps = std::max(most_steps, table_get<Move>(fighter.moves, m)->steps->count);

    // Computed in 64 bits so large counts cannot overflow before the limits are checked; 200 moves
    // with at most 12 steps give 34 + 1200 = 1234 by 26400 pixels, which passes.
    const int64_t width = LABEL_W + static_cast<int64_t>(most_steps) * CELL_W;
    const int64_t height = static_cast<int64_t>(fighter.moves->count) * CELL_H;
    if (width > MAX_SHEET_SIDE || height > MAX_SHEET_SIDE || width * height > MAX_SHEET_PIXELS) {
        std::fprintf(stderr,
                     "%s: the sheet of %d %s, the longest of %d %s, would be %lld x %lld pixels; kuvaro-data "
                     "sheet draws at most %lld pixels a side and %lld pixels in all\n",
                     argv[0], fighter.moves->count, fighter.moves->count == 1 ? "move" : "moves", most_steps,
                     most_steps == 1 ? "step" : "steps",
                     static_cast<long long>(width), static_cast<long long>(height),
                     static_cast<long long>(MAX_SHEET_SIDE), static_cast<long long>(MAX_SHEET_PIXELS));
        return 1;
    }

    Sheet sheet;
    sheet.width = static_cast<int>(width);
    sheet.height = static_cast<int>(height);
    // DARK fills everything, including the label column and the unused cells of rows shorter than
    // the longest move.
    sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, DARK);
    // draw_sprite draws through the screen settings, so the sheet's size, its pitch of two bytes
    // per pixel and a zero origin are set here; the clip is set per cell.
    screen_set_size(sheet.width, sheet.height, sheet.width * 2);
    screen_set_origin(0, 0);

    char label[32];
    for (int32_t m = 0; m < fighter.moves->count; m++) {
        const Move* move = table_get<Move>(fighter.moves, m);
        int top = m * CELL_H;
        std::snprintf(label, sizeof label, "%d", move->id);
        sheet.text(2, top + 4, label, WHITE);
        // Triggers and flags print in hex, which the font covers with its A to F glyphs.
        std::snprintf(label, sizeof label, "%X", move->trigger);
        sheet.text(2, top + 12, label, GREY);
        for (int32_t s = 0; s < move->steps->count; s++) {
            const MoveStep* step = table_get<MoveStep>(move->steps, s);
            int left = LABEL_W + s * CELL_W;
            int ax = left + ANCHOR_X, ay = top + ANCHOR_Y;
            // The border lies on the cell's outermost pixels; the clip set below keeps the sprite
            // inside it.
            sheet.outline(left, top, left + CELL_W - 1, top + CELL_H - 1, 0x0000);
            // The floor spans the cell's inner width, from left + 1 to left + CELL_W - 2.
            for (int x = left + 1; x < left + CELL_W - 1; x++)
                sheet.put(x, ay + 1, FLOOR);
            // A step naming a frame that the pack lacks still gets its cell, boxes and labels,
            // only without a sprite.
            const SpriteFrame* frame = pack_frame(&fighter.pack, step->frame_group, step->frame_index);
            if (frame) {
                screen_set_clip(left + 1, top + 1, left + CELL_W - 2, top + CELL_H - 2);
                // Only the low two bits of the step's draw_flags are passed, always together with
                // DRAW_TRANSPARENT.
                draw_sprite(ax, ay, frame, frame->colour_map, sheet.pixels.data(),
                            DRAW_TRANSPARENT | static_cast<int32_t>(step->draw_flags & 3));
            }
            // Body boxes are drawn first, so attack boxes cover them where the two cross.
            draw_boxes(sheet, step->body_boxes, ax, ay, BLUE);
            draw_boxes(sheet, step->attack_boxes, ax, ay, RED);
            // Step number, then duration: "3 6" is the fourth step with a duration of 6; a
            // negative value prints with the minus glyph.
            std::snprintf(label, sizeof label, "%d %d", s, step->duration);
            sheet.text(left + 3, top + CELL_H - 26, label, WHITE);
            std::snprintf(label, sizeof label, "%X", step->flags);
            sheet.text(left + 3, top + CELL_H - 19, label, GREY);
            // Ideal distance and score are shown only for steps that have an attack box table.
            if (step->attack_boxes) {
                std::snprintf(label, sizeof label, "%d %d", step->ideal_distance, step->score_value);
                sheet.text(left + 3, top + CELL_H - 12, label, RED);
            }
        }
    }
    // The whole sheet is written in one call; a failure leaves exit status 1.
    if (!png_write_rgb565(argv[1], sheet.pixels.data(), sheet.width, sheet.height, sheet.width * 2)) {
        std::fprintf(stderr, "kuvaro-data sheet: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
