// dump_command.cpp -- kuvaro-data dump: reads a .ssp or .sch file with the game's own readers and
// prints what they built in memory as one JSON document, so content makers and tests see exactly
// what the game will see.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands.h"
#include "data/character.h"
#include "data/data_reader.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "sim.h"

namespace {

// Writes n bytes as lowercase hex, two digits per byte with the high nibble first, so the bytes
// 0x0a and 0xff print as 0aff; the text is built whole and written with one fputs.
void print_hex(const uint8_t* bytes, size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(n * 2);
    for (size_t i = 0; i < n; i++) {
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    std::fputs(text.c_str(), stdout);
}

// Position of the frame that owns a block: the first frame pointing at it (sharers come later).
int32_t owner_of(const SpritePack& pack, int32_t i, bool palette)
{
    // Pointers are compared, not contents; frame i matches itself, so the result is never above i,
    // and if frames 0 and 2 point at the same pixel block, frame 2 gives 0.
    const auto* frame = table_get<SpriteFrame>(pack.frames, i);
    for (int32_t j = 0; j <= i; j++) {
        const auto* other = table_get<SpriteFrame>(pack.frames, j);
        if (palette ? other->palette == frame->palette : other->pixels == frame->pixels)
            return j;
    }
    return i;
}

void print_pack(const SpritePack& pack)
{
    // The pack palette is printed whole, its length taken from the size of the palette array.
    std::printf("{\"palette\": \"");
    print_hex(pack.palette, sizeof pack.palette);
    std::printf("\", \"frames\": [");
    // A pack with no frame table prints an empty frames list.
    int32_t count = pack.frames ? pack.frames->count : 0;
    for (int32_t i = 0; i < count; i++) {
        const auto* frame = table_get<SpriteFrame>(pack.frames, i);
        // Every frame but the first is preceded by a comma, and each starts on a new line indented
        // by two spaces.
        std::printf("%s\n  {\"group\": %u, \"index\": %u, \"width\": %d, \"height\": %d, \"hot_x\": %d, \"hot_y\": %d, "
                    "\"uses_pack_palette\": %u, \"pixels\": \"",
                    i ? "," : "", frame->group, frame->index, frame->width, frame->height, frame->hot_x, frame->hot_y,
                    frame->uses_pack_palette);
        // The pixel block is printed as width times height bytes, one byte per pixel.
        print_hex(frame->pixels, static_cast<size_t>(frame->width) * static_cast<size_t>(frame->height));
        std::printf("\", \"pixels_of\": %d, \"palette_of\": ", owner_of(pack, i, false));
        // palette_of is the string "pack" when the frame points at the pack's own palette,
        // otherwise the position of the first frame sharing its palette pointer.
        if (frame->palette == pack.palette)
            std::printf("\"pack\"}");
        else
            std::printf("%d}", owner_of(pack, i, true));
    }
    std::printf("]}");
}

void print_boxes(const RecordTable* boxes)
{
    // A step without a box table prints JSON null, kept apart from an empty table, which prints
    // [].
    if (!boxes) {
        std::printf("null");
        return;
    }
    std::printf("[");
    for (int32_t b = 0; b < boxes->count; b++) {
        const auto* box = table_get<HitBox>(boxes, b);
        std::printf("%s[%d, %d, %d, %d]", b ? ", " : "", box->x1, box->y1, box->x2, box->y2);
    }
    std::printf("]");
}

// sample_sizes is indexed together with the sounds table: entry i is printed as the size of sound
// i.
void print_character(const Fighter& fighter, const std::vector<uint32_t>& sample_sizes)
{
    std::printf("{\"pack\": ");
    print_pack(fighter.pack);
    std::printf(",\n\"moves\": [");
    // The output mirrors the nesting in memory: moves hold their steps, and each step holds its
    // two box lists.
    for (int32_t m = 0; m < fighter.moves->count; m++) {
        const auto* move = table_get<Move>(fighter.moves, m);
        std::printf("%s\n  {\"id\": %u, \"loop_step\": %d, \"stance\": %u, \"trigger\": %u, \"steps\": [", m ? "," : "",
                    move->id, move->loop_step, move->stance, move->trigger);
        for (int32_t s = 0; s < move->steps->count; s++) {
            const auto* step = table_get<MoveStep>(move->steps, s);
            std::printf("%s\n    {\"frame_group\": %u, \"frame_index\": %u, \"dx\": %d, \"dy\": %d, \"duration\": %d, "
                        "\"draw_flags\": %u, \"stance\": %u, \"flags\": %u, \"ideal_distance\": %d, "
                        "\"score_value\": %d, \"sound_group\": %u, \"sound_index\": %u, \"hit_sound_group\": %u, "
                        "\"hit_sound_index\": %u, \"attack_boxes\": ",
                        s ? "," : "", step->frame_group, step->frame_index, step->dx, step->dy, step->duration,
                        step->draw_flags, step->stance, step->flags, step->ideal_distance, step->score_value,
                        step->sound_group, step->sound_index, step->hit_sound_group, step->hit_sound_index);
            print_boxes(step->attack_boxes);
            std::printf(", \"body_boxes\": ");
            print_boxes(step->body_boxes);
            std::printf("}");
        }
        std::printf("]}");
    }
    std::printf("],\n\"sounds\": [");
    for (int32_t i = 0; i < fighter.sounds->count; i++) {
        const auto* sound = table_get<SoundEntry>(fighter.sounds, i);
        std::printf("%s\n  {\"group\": %u, \"index\": %u, \"size\": %u}", i ? "," : "", sound->group, sound->index,
                    sample_sizes[i]);
    }
    std::printf("]}\n");
}

// The comparison is case-sensitive, so a name ending in .SSP is refused.
bool ends_with(const char* text, const char* suffix)
{
    size_t n = std::strlen(text), m = std::strlen(suffix);
    return n >= m && !std::strcmp(text + n - m, suffix);
}

}  // namespace

// Exit 2 for a usage problem or an unknown extension, 1 when the file cannot be read or the reader
// refuses it, 0 once the JSON is printed.
int data_dump_command(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: kuvaro-data dump FILE.ssp|FILE.sch\n");
        return 2;
    }
    const char* path = argv[0];
    bool is_pack = ends_with(path, ".ssp");
    if (!is_pack && !ends_with(path, ".sch")) {
        std::fprintf(stderr, "%s: not a sprite pack (.ssp) or character file (.sch)\n", path);
        return 2;
    }
    LoadError error{};
    std::vector<uint8_t> bytes;
    if (!data_file_read(path, &bytes, &error)) {
        std::fprintf(stderr, "%s\n", error.text);
        return 1;
    }
    DataReader reader;
    // Reader errors are written into error, whose text is printed after the reader has been
    // released.
    reader_init(&reader, bytes.data(), bytes.size(), path, &error);
    bool ok;
    if (is_pack) {
        SpritePack pack{};
        ok = pack_read(&reader, &pack, sim_screen_format());
        if (ok) {
            print_pack(pack);
            std::printf("\n");
        }
    } else {
        auto fighter = std::make_unique<Fighter>();
        std::vector<uint32_t> sample_sizes;
        // Set before character_read, so the sizes it records are in place when print_character
        // reads them.
        reader.sample_sizes = &sample_sizes;
        ok = character_read(&reader, fighter.get(), sim_screen_format());
        if (ok)
            print_character(*fighter, sample_sizes);
    }
    // Released on both outcomes, before any error text is printed.
    reader_release(&reader);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.text);
        return 1;
    }
    return 0;
}
