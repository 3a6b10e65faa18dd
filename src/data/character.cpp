// character.cpp -- reads character files: pack, move table with steps and boxes, sound bank;
// checks that the fighter logic can play what was read; switches a fighter to an alternate palette.
#include "data/character.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "data/data_reader.h"
#include "fighter/fighter.h"

// Sizes of the fixed parts this code reads; each record's stored length comes from the file and
// can be larger, and reader_seek_item is given it along with the record's start.
constexpr size_t CHARACTER_HEADER_FIXED = 75;
constexpr size_t MOVE_TABLE_HEADER_FIXED = 17;
constexpr size_t MOVE_FIXED = 55;
constexpr size_t STEP_FIXED = 51;
constexpr size_t SOUND_BANK_HEADER_FIXED = 15;
constexpr size_t SOUND_ENTRY_FIXED = 8;
constexpr size_t BOX_BYTES = 8;
// Every sample is loaded from memory as 8-bit mono that does not loop.
constexpr unsigned SAMPLE_MODE = FSOUND_LOOP_OFF | FSOUND_8BITS | FSOUND_MONO | FSOUND_LOADMEMORY;

// Whether `count` items of stored length `stored`, each reading `fixed` bytes from its start, can
// fit in what is left: the last item's fixed part has to lie inside the file.
static bool count_fits(const DataReader* r, uint32_t count, uint32_t stored, size_t fixed)
{
    // An empty list needs no bytes, and count - 1 below would wrap.
    if (count == 0)
        return true;
    // Only the last item's fixed part has to fit, the others their full stored length; for example
    // 3 items stored 60 apart with a fixed part of 55 need 2 * 60 + 55 = 175 bytes. The 64-bit
    // product cannot wrap.
    uint64_t need = static_cast<uint64_t>(count - 1) * stored + fixed;
    return need <= r->size - r->pos;
}

// Box list k of a step: count, then the boxes, made relative to the step's own offset.
static bool box_list_read(DataReader* r, MoveStep* step, int k, int16_t x, int16_t y, int32_t s, uint16_t id)
{
    size_t list_start = r->pos;
    if (!reader_need(r, 2, "box list %d of step %d of move %u", k, s, id))
        return false;
    // A signed count: zero or negative means an empty list of only these 2 bytes.
    int16_t count = reader_i16_at(r, list_start);
    r->pos += 2;
    if (count <= 0)
        return true;  // nothing more of the list is stored, and the slot stays null
    // count is positive here; 3 boxes need 24 bytes after the count.
    if (static_cast<uint64_t>(count) * BOX_BYTES > r->size - r->pos)
        return load_fail(r->error, "%s: box list %d of step %d of move %u at byte %zu declares %d boxes, but the file ends "
                         "at byte %zu", r->path, k, s, id, list_start, count, r->size);
    RecordTable* boxes = reader_table(r, count, sizeof(HitBox));
    if (!boxes)
        return load_fail(r->error, "%s: no memory for box list %d of step %d of move %u at byte %zu", r->path, k, s,
                         id, list_start);
    for (int32_t b = 0; b < count; b++) {
        auto* box = table_get<HitBox>(boxes, b);
        // Each box is four 16-bit corners, 8 bytes apart from the next.
        size_t at = r->pos + b * BOX_BYTES;
        // 16-bit arithmetic that wraps, as the boxes were made with.
        box->x1 = static_cast<int16_t>(reader_u16_at(r, at) - static_cast<uint16_t>(x));
        box->y1 = static_cast<int16_t>(reader_u16_at(r, at + 2) - static_cast<uint16_t>(y));
        box->x2 = static_cast<int16_t>(reader_u16_at(r, at + 4) - static_cast<uint16_t>(x));
        box->y2 = static_cast<int16_t>(reader_u16_at(r, at + 6) - static_cast<uint16_t>(y));
    }
    // Moves past all the boxes, to the next list or record.
    r->pos += count * BOX_BYTES;
    // list_count is at most 2, so k is 0 (attack boxes) or 1 (body boxes).
    if (k == 0)
        step->attack_boxes = boxes;
    else
        step->body_boxes = boxes;
    return true;
}

static bool move_read(DataReader* r, Move* move, int32_t position, uint16_t move_length, uint16_t step_length)
{
    size_t move_start = r->pos;
    // Move fields sit at fixed offsets 0 to 8; the rest of the 55 fixed bytes is not read here.
    if (!reader_need(r, MOVE_FIXED, "the record of move %d in the move table", position))
        return false;
    move->id = reader_u16_at(r, move_start);
    uint16_t step_count = reader_u16_at(r, move_start + 2);
    move->loop_step = reader_i16_at(r, move_start + 4);
    move->stance = reader_u8_at(r, move_start + 6);
    move->trigger = reader_u16_at(r, move_start + 7);
    // Left null until its table exists, so a failure before then leaves no half-made table for the
    // checks or the cleanup.
    move->steps = nullptr;
    r->pos = move_start + MOVE_FIXED;
    if (!reader_seek_item(r, move_start, move_length, "the record of move %d in the move table", position))
        return false;
    // Only a first bound: box lists after each step take more bytes, and box_list_read checks
    // those as it goes.
    if (!count_fits(r, step_count, step_length, STEP_FIXED))
        return load_fail(r->error, "%s: move %u at byte %zu declares %u steps, but the file ends at byte %zu", r->path,
                         move->id, move_start, step_count, r->size);
    move->steps = reader_table(r, step_count, sizeof(MoveStep));
    if (!move->steps)
        return load_fail(r->error, "%s: no memory for the steps of move %u at byte %zu", r->path, move->id, move_start);

    // Starting at 0 makes the first step's move equal to its own offset; offsets 4, 10, 7 give dx
    // of 4, 6 and -3.
    uint16_t previous_x = 0, previous_y = 0;
    for (int32_t s = 0; s < step_count; s++) {
        auto* step = table_get<MoveStep>(move->steps, s);
        size_t step_start = r->pos;
        if (!reader_need(r, STEP_FIXED, "step %d of move %u", s, move->id))
            return false;
        step->frame_group = reader_u16_at(r, step_start);
        step->frame_index = reader_u16_at(r, step_start + 2);
        int16_t x = reader_i16_at(r, step_start + 4);
        int16_t y = reader_i16_at(r, step_start + 6);
        step->duration = reader_i16_at(r, step_start + 8);
        step->draw_flags = reader_u16_at(r, step_start + 10);
        // Offsets 12 to 15 of the step are not read.
        int16_t list_count = reader_i16_at(r, step_start + 16);
        step->stance = reader_u8_at(r, step_start + 18);
        step->flags = reader_u32_at(r, step_start + 19);
        step->ideal_distance = reader_i16_at(r, step_start + 27);
        step->score_value = reader_i16_at(r, step_start + 29);
        step->sound_group = reader_u16_at(r, step_start + 31);
        step->sound_index = reader_u16_at(r, step_start + 33);
        step->hit_sound_group = reader_u16_at(r, step_start + 35);
        step->hit_sound_index = reader_u16_at(r, step_start + 37);
        // Cleared before anything can fail, so a step refused part way holds no stale pointers.
        step->attack_boxes = nullptr;
        step->body_boxes = nullptr;
        step->dx = 0;
        step->dy = 0;
        r->pos = step_start + STEP_FIXED;
        // The box lists follow the step's stored record, so the seek has to come before them.
        if (!reader_seek_item(r, step_start, step_length, "step %d of move %u", s, move->id))
            return false;
        // A step has room for an attack list and a body list only.
        if (list_count > 2)
            return load_fail(r->error, "%s: step %d of move %u at byte %zu has %d box lists; a step has at most 2",
                             r->path, s, move->id, step_start, list_count);
        // A count of zero or below reads no lists.
        for (int k = 0; k < list_count; k++)
            if (!box_list_read(r, step, k, x, y, s, move->id))
                return false;
        // The file keeps offsets from the move's origin; the fighter wants the step-to-step move.
        step->dx = static_cast<int16_t>(static_cast<uint16_t>(x) - previous_x);
        step->dy = static_cast<int16_t>(static_cast<uint16_t>(y) - previous_y);
        previous_x = static_cast<uint16_t>(x);
        previous_y = static_cast<uint16_t>(y);
    }
    return true;
}

bool move_table_read(DataReader* r, RecordTable** moves)
{
    *moves = nullptr;
    size_t start = r->pos;
    if (!reader_need(r, MOVE_TABLE_HEADER_FIXED, "the move table header"))
        return false;
    // The header's first 9 bytes are not read; its count and the three lengths follow at offsets 9
    // to 15.
    uint16_t move_count = reader_u16_at(r, start + 9);
    uint16_t header_length = reader_u16_at(r, start + 11);
    uint16_t move_length = reader_u16_at(r, start + 13);
    uint16_t step_length = reader_u16_at(r, start + 15);
    r->pos = start + MOVE_TABLE_HEADER_FIXED;
    if (!reader_seek_item(r, start, header_length, "the move table header"))
        return false;
    // Steps of length 0 would all be the same bytes, and a file of a few bytes could then declare
    // billions of them.
    if (step_length == 0 && move_count > 0)
        return load_fail(r->error, "%s: the move table header at byte %zu gives a step length of 0", r->path, start);
    // The move records and their steps follow the header, starting where the seek left off.
    if (!count_fits(r, move_count, move_length, MOVE_FIXED))
        return load_fail(r->error, "%s: the move table at byte %zu declares %u moves, but the file ends at byte %zu",
                         r->path, start, move_count, r->size);
    RecordTable* table = reader_table(r, move_count, sizeof(Move));
    if (!table)
        return load_fail(r->error, "%s: no memory for the %u moves of the move table at byte %zu", r->path, move_count,
                         start);
    // Unread moves stay harmless if a later one is refused.
    for (int32_t m = 0; m < move_count; m++)
        table_get<Move>(table, m)->steps = nullptr;
    *moves = table;
    for (int32_t m = 0; m < move_count; m++)
        if (!move_read(r, table_get<Move>(table, m), m, move_length, step_length))
            return false;
    return true;
}

bool sound_bank_read(DataReader* r, RecordTable** sounds)
{
    *sounds = nullptr;
    size_t start = r->pos;
    if (!reader_need(r, SOUND_BANK_HEADER_FIXED, "the sound bank header"))
        return false;
    // Laid out like the move table header: a count and two lengths at offsets 9 to 13.
    uint16_t sound_count = reader_u16_at(r, start + 9);
    uint16_t header_length = reader_u16_at(r, start + 11);
    uint16_t entry_length = reader_u16_at(r, start + 13);
    r->pos = start + SOUND_BANK_HEADER_FIXED;
    if (!reader_seek_item(r, start, header_length, "the sound bank header"))
        return false;
    if (!count_fits(r, sound_count, entry_length, SOUND_ENTRY_FIXED))
        return load_fail(r->error, "%s: the sound bank at byte %zu declares %u sounds, but the file ends at byte %zu",
                         r->path, start, sound_count, r->size);
    RecordTable* table = reader_table(r, sound_count, sizeof(SoundEntry));
    if (!table)
        return load_fail(r->error, "%s: no memory for the %u sounds of the sound bank at byte %zu", r->path,
                         sound_count, start);
    *sounds = table;
    for (int32_t i = 0; i < sound_count; i++) {
        auto* entry = table_get<SoundEntry>(table, i);
        // Null until a sample is loaded, so an entry refused later, or one left without a buffer,
        // has no sample.
        entry->sample = nullptr;
        size_t entry_start = r->pos;
        if (!reader_need(r, SOUND_ENTRY_FIXED, "sound entry %d", i))
            return false;
        entry->group = reader_u16_at(r, entry_start);
        entry->index = reader_u16_at(r, entry_start + 2);
        uint32_t size = reader_u32_at(r, entry_start + 4);
        r->pos = entry_start + SOUND_ENTRY_FIXED;
        if (!reader_seek_item(r, entry_start, entry_length, "sound entry %d", i))
            return false;
        // A size larger than what is left is refused; 500 bytes with 300 left fails here.
        if (size > r->size - r->pos)
            return load_fail(r->error, "%s: sound (%u, %u) at byte %zu declares a sample of %u bytes, but the file ends "
                             "at byte %zu", r->path, entry->group, entry->index, entry_start, size, r->size);
        // Filled only when the reader was given a list to collect the sizes in.
        if (r->sample_sizes)
            r->sample_sizes->push_back(size);
        // The library copies what it keeps, so the buffer goes back at once. Without a buffer the
        // entry has no sample and its bytes are passed over.
        char* buffer = static_cast<char*>(std::malloc(size ? size : 1));
        // A size of 0 asks for 1 byte, because malloc(0) may return null, and that would read as a
        // failed allocation.
        if (buffer) {
            std::memcpy(buffer, r->bytes + r->pos, size);
            // FSOUND_FREE lets the library pick the slot; whatever it returns is stored as the
            // entry's sample.
            entry->sample = FSOUND_Sample_Load(FSOUND_FREE, buffer, SAMPLE_MODE, size);
            std::free(buffer);
        }
        // Advances past the sample's bytes whether or not a buffer was found, so the next entry is
        // read at the right place.
        r->pos += size;
    }
    return true;
}

bool character_read(DataReader* r, Fighter* fighter, const SDL_PixelFormat* format)
{
    // Nulled first, so any failure below leaves these fields null or pointing at tables the
    // readers have just made.
    fighter->pack.frames = nullptr;
    fighter->moves = nullptr;
    fighter->sounds = nullptr;
    size_t start = r->pos;
    if (!reader_need(r, CHARACTER_HEADER_FIXED, "the character header"))
        return false;
    // The header's stored length is at offset 73, the last two of its 75 fixed bytes; nothing else
    // of it is read.
    uint16_t header_length = reader_u16_at(r, start + 73);
    r->pos = start + CHARACTER_HEADER_FIXED;
    if (!reader_seek_item(r, start, header_length, "the character header"))
        return false;
    // Sprite pack, then move table, then sound bank, in file order; the first failure stops the
    // rest.
    return pack_read(r, &fighter->pack, format) && move_table_read(r, &fighter->moves) &&
           sound_bank_read(r, &fighter->sounds);
}

bool character_load(Fighter* fighter, const char* path, LoadError* error)
{
    std::vector<uint8_t> bytes;
    if (!data_file_read(path, &bytes, error))
        return false;
    DataReader reader;
    reader_init(&reader, bytes.data(), bytes.size(), path, error);
    // Takes the global screen_format, so the screen has to be set up before any character is
    // loaded.
    if (!character_read(&reader, fighter, screen_format)) {
        // The tables may already be released by now, so the fighter's pointers are cleared as
        // well.
        reader_release(&reader);
        fighter->pack.frames = nullptr;
        fighter->moves = nullptr;
        fighter->sounds = nullptr;
        return false;
    }
    return true;
}

bool character_check_playable(const Fighter* fighter, const char* path, LoadError* error)
{
    // A negative index means the move table has no move with that id.
    for (int32_t id : FIXED_MOVE_IDS)
        if (table_find_id(fighter->moves, id) < 0)
            return load_fail(error, "%s: the move table has no move %d, which the game starts by number", path, id);
    // A missing move table counts as no moves.
    int32_t move_count = fighter->moves ? fighter->moves->count : 0;
    for (int32_t m = 0; m < move_count; m++) {
        const auto* move = table_get<Move>(fighter->moves, m);
        int32_t steps = move->steps ? move->steps->count : 0;
        if (steps == 0)
            return load_fail(error, "%s: move %u has no steps", path, move->id);
        // -1 means the move does not loop; any other value must name a step, so a move of 4 steps
        // allows 0 to 3.
        if (move->loop_step != -1 && (move->loop_step < 0 || move->loop_step >= steps))
            return load_fail(error, "%s: move %u loops to step %d, but has steps 0 to %d", path, move->id,
                             move->loop_step, steps - 1);
        for (int32_t s = 0; s < steps; s++) {
            const auto* step = table_get<MoveStep>(move->steps, s);
            // A step is playable only when the pack holds its frame by group and index.
            if (pack_find_frame(&fighter->pack, step->frame_group, step->frame_index) < 0)
                return load_fail(error, "%s: step %d of move %u shows frame (%u, %u), which the sprite pack does not hold",
                                 path, s, move->id, step->frame_group, step->frame_index);
        }
    }
    // A palette frame that uses the pack palette is allowed: the second fighter then simply wears
    // the first one's colours.
    if (!pack_frame(&fighter->pack, ALT_PALETTE_GROUP, 1))
        return load_fail(error, "%s: the sprite pack has no frame (%u, 1), the second fighter's palette", path,
                         ALT_PALETTE_GROUP);
    return true;
}

bool character_alt_palette_is_own(const Fighter* fighter, int32_t n)
{
    const SpriteFrame* frame = pack_frame(&fighter->pack, ALT_PALETTE_GROUP, n);
    // Compares addresses: a frame that shares the pack's palette does not count as having its own.
    return frame && frame->palette != fighter->pack.palette;
}

void fighter_apply_alt_palette(Fighter* fighter, int32_t n)
{
    const SpriteFrame* frame = pack_frame(&fighter->pack, ALT_PALETTE_GROUP, n);
    // A frame on the pack palette would copy the palette onto itself: there is nothing to change.
    if (!frame || frame->palette == fighter->pack.palette)
        return;
    // Both the colours and the colour map built from them are copied, so drawing uses the new
    // palette at once.
    std::memcpy(fighter->pack.palette, frame->palette, sizeof fighter->pack.palette);
    fighter->pack.colour_map = *frame->colour_map;
}
