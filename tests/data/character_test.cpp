// character_test.cpp -- move tables, steps and boxes, sound banks, stored lengths, refusals,
// the playable check and alternate palettes.
#include <gtest/gtest.h>

#include <cstring>

#include "data_fixtures.h"
#include "test_support.h"

namespace {

// Builds the 17-byte move table header: 9 zero bytes, the move count, then three stored lengths.
// These are 17 for this header itself, 55 for a move record and the given step length. The refusal
// offsets below (base + 17, base + 17 + 55) follow from these values.
ByteBuilder move_table_header(uint16_t moves, uint16_t step_length = 51)
{
    ByteBuilder b;
    b.zeros(9).u16(moves).u16(17).u16(55).u16(step_length);
    return b;
}

// Builds a 55-byte move record: id, step count, loop step (-1 is stored as 0xFFFF) and zero
// padding. Its steps must follow it directly.
void move_record(ByteBuilder& b, uint16_t id, uint16_t steps, int16_t loop_step = -1)
{
    b.u16(id).u16(steps).u16(static_cast<uint16_t>(loop_step)).u8(0).u16(0).zeros(46);
}

// Builds a 51-byte step record, matching the default step length. x and y are the step's stored
// offsets, and `lists` is the box list count at byte 16. Each box list must follow this record
// directly, as a count and then its boxes.
void step_record(ByteBuilder& b, int16_t x, int16_t y, int16_t lists)
{
    b.u16(0).u16(0).u16(static_cast<uint16_t>(x)).u16(static_cast<uint16_t>(y)).u16(5).u16(0).zeros(4);
    b.u16(static_cast<uint16_t>(lists)).u8(0).u32(0).zeros(4).u16(0).u16(0).u16(0xFFFF).u16(0).u16(0xFFFF).u16(0);
    b.zeros(12);
}

// Writes four signed coordinates as 16-bit two's complement values.
void box(ByteBuilder& b, int16_t x1, int16_t y1, int16_t x2, int16_t y2)
{
    b.u16(static_cast<uint16_t>(x1)).u16(static_cast<uint16_t>(y1)).u16(static_cast<uint16_t>(x2));
    b.u16(static_cast<uint16_t>(y2));
}

// Writes a sound bank with no sounds: a 15-byte header storing a count of 0, a header length of 15
// and an entry length of 8.
void empty_sound_bank(ByteBuilder& b)
{
    b.zeros(9).u16(0).u16(15).u16(8);
}

// Flattens a box table into x1, y1, x2, y2 groups. A null table gives an empty vector, so a step
// with no boxes compares equal to an empty source list.
std::vector<int16_t> box_values(const RecordTable* boxes)
{
    std::vector<int16_t> values;
    for (int32_t i = 0; boxes && i < boxes->count; i++) {
        const auto* box = table_get<HitBox>(boxes, i);
        values.insert(values.end(), {box->x1, box->y1, box->x2, box->y2});
    }
    return values;
}

// Writes the fixture with the writer and reads it back, comparing every move, step, box and sound
// with the source.
TEST(CharacterRead, WrittenCharacterReadsBackAsDescribed)
{
    const CharacterSource source = fixture_character();
    std::vector<uint8_t> bytes = character_write(source);
    auto result = read_character(bytes);
    ASSERT_TRUE(result->ok) << result->error.text;
    // The reader must use up exactly all bytes, no fewer and no more.
    EXPECT_EQ(result->reader.pos, bytes.size());
    const Fighter& fighter = result->fighter;
    ASSERT_EQ(fighter.moves->count, static_cast<int32_t>(source.moves.size()));
    for (int32_t m = 0; m < fighter.moves->count; m++) {
        const MoveSource& want = source.moves[m];
        const auto* move = table_get<Move>(fighter.moves, m);
        SCOPED_TRACE(move->id);
        EXPECT_EQ(move->id, want.id);
        EXPECT_EQ(move->loop_step, want.loop_step);
        EXPECT_EQ(move->stance, want.stance);
        EXPECT_EQ(move->trigger, want.trigger);
        ASSERT_EQ(move->steps->count, static_cast<int32_t>(want.steps.size()));
        for (int32_t s = 0; s < move->steps->count; s++) {
            const StepSource& w = want.steps[s];
            const auto* step = table_get<MoveStep>(move->steps, s);
            EXPECT_EQ(step->frame_group, w.frame_group);
            EXPECT_EQ(step->frame_index, w.frame_index);
            EXPECT_EQ(step->dx, w.dx);
            EXPECT_EQ(step->dy, w.dy);
            EXPECT_EQ(step->duration, w.duration);
            EXPECT_EQ(step->draw_flags, w.draw_flags);
            EXPECT_EQ(step->stance, w.stance);
            EXPECT_EQ(step->flags, w.flags);
            EXPECT_EQ(step->ideal_distance, w.ideal_distance);
            EXPECT_EQ(step->score_value, w.score_value);
            EXPECT_EQ(step->sound_group, w.sound_group);
            EXPECT_EQ(step->sound_index, w.sound_index);
            EXPECT_EQ(step->hit_sound_group, w.hit_sound_group);
            EXPECT_EQ(step->hit_sound_index, w.hit_sound_index);
            std::vector<int16_t> attack, body;
            for (const HitBox& b : w.attack_boxes)
                attack.insert(attack.end(), {b.x1, b.y1, b.x2, b.y2});
            for (const HitBox& b : w.body_boxes)
                body.insert(body.end(), {b.x1, b.y1, b.x2, b.y2});
            EXPECT_EQ(box_values(step->attack_boxes), attack);
            EXPECT_EQ(box_values(step->body_boxes), body);
            // The reader leaves a table null rather than empty when its source list is empty; the
            // value comparisons above cannot tell these apart.
            EXPECT_EQ(step->attack_boxes == nullptr, w.attack_boxes.empty());
            EXPECT_EQ(step->body_boxes == nullptr, w.body_boxes.empty());
        }
    }
    // Sounds (1, 2) and (2, 1) sit at positions 0 and 1, with sample sizes of 5 and 3 bytes.
    ASSERT_EQ(fighter.sounds->count, 2);
    EXPECT_EQ(table_find_pair(fighter.sounds, 1, 2), 0);
    EXPECT_EQ(table_find_pair(fighter.sounds, 2, 1), 1);
    EXPECT_EQ(result->sample_sizes, (std::vector<uint32_t>{5, 3}));
    // The sound library is not started in tests, so it refuses every sample.
    EXPECT_EQ(table_get<SoundEntry>(fighter.sounds, 0)->sample, nullptr);
    EXPECT_EQ(fighter.pack.frames->count, 5);
}

// Each stored length may differ from the layout the fixed parts need. The reader must step by the
// stored length, skipping the extra bytes, and still get the same values.
TEST(CharacterRead, StoredLengthsOtherThanTheFixedParts)
{
    struct Case {
        const char* name;
        uint16_t header, table_header, move, step, sound_header, entry;
    };
    const Case cases[] = {
        {"fixed", 75, 17, 55, 51, 15, 8},
        {"move_57_entry_12", 75, 17, 57, 51, 15, 12},
        {"all_padded", 80, 20, 60, 64, 18, 11},
        // The step record's last bytes are not interpreted, so a shorter stored length just lets the
        // box lists begin inside them: the reader moves back.
        {"step_40_moves_back", 75, 17, 55, 40, 15, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSource source = fixture_character();
        source.header_length = c.header;
        source.move_table_header_length = c.table_header;
        source.move_length = c.move;
        source.step_length = c.step;
        source.sound_header_length = c.sound_header;
        source.sound_entry_length = c.entry;
        std::vector<uint8_t> bytes = character_write(source);
        auto result = read_character(bytes);
        ASSERT_TRUE(result->ok) << result->error.text;
        EXPECT_EQ(result->reader.pos, bytes.size());
        // These values match the hit step built by hand in the next test, so the fixture's move 40
        // step 1 and that step agree.
        const MoveStep* hit = step_of(result->fighter, 40, 1);
        ASSERT_NE(hit, nullptr);
        EXPECT_EQ(hit->dx, 15);
        EXPECT_EQ(hit->dy, -4);
        EXPECT_EQ(box_values(hit->attack_boxes), (std::vector<int16_t>{-13, -36, 5, -16}));
        EXPECT_EQ(box_values(hit->body_boxes), (std::vector<int16_t>{-5, -60, 5, 0, -8, -30, 8, -10}));
        EXPECT_EQ(result->sample_sizes, (std::vector<uint32_t>{5, 3}));
        EXPECT_EQ(table_get<SoundEntry>(result->fighter.sounds, 1)->group, 2);
    }
}

// Steps store absolute offsets; the reader turns them into differences from the previous step
// within the same move. Boxes are shifted by their step's stored offset.
TEST(CharacterRead, OffsetsBecomeDisplacementsAndBoxesFollowTheirStep)
{
    ByteBuilder b;
    b.raw(header_and_pack()).raw(move_table_header(2).bytes);
    move_record(b, 7, 3);
    step_record(b, 10, 0, 0);
    step_record(b, 25, -4, 1);
    // The box count of the step's only list.
    b.u16(1);
    box(b, 12, -40, 30, -20);
    step_record(b, 25, 0, 0);
    // The running offset starts again with each move; arithmetic wraps at 16 bits.
    move_record(b, 8, 2);
    step_record(b, 32767, -32768, 0);
    step_record(b, -32768, 32767, 1);
    b.u16(1);
    box(b, 32767, -32768, 0, 0);
    empty_sound_bank(b);
    auto result = read_character(b.bytes);
    ASSERT_TRUE(result->ok) << result->error.text;
    struct Want {
        int32_t move, step;
        int16_t dx, dy;
    };
    // In move 7, x offsets of 10, 25 and 25 give dx values of 10, 15 and 0, and y offsets of 0, -4
    // and 0 give dy values of 0, -4 and 4. In move 8, -32768 - 32767 = -65535 wraps to 1, and
    // 32767 - (-32768) = 65535 wraps to -1.
    const Want wants[] = {{7, 0, 10, 0}, {7, 1, 15, -4}, {7, 2, 0, 4}, {8, 0, 32767, -32768}, {8, 1, 1, -1}};
    for (const Want& w : wants) {
        SCOPED_TRACE(testing::Message() << w.move << "/" << w.step);
        const MoveStep* step = step_of(result->fighter, w.move, w.step);
        ASSERT_NE(step, nullptr);
        EXPECT_EQ(step->dx, w.dx);
        EXPECT_EQ(step->dy, w.dy);
    }
    // The box (12, -40, 30, -20) minus the step offset (25, -4) gives (-13, -36, 5, -16).
    EXPECT_EQ(box_values(step_of(result->fighter, 7, 1)->attack_boxes), (std::vector<int16_t>{-13, -36, 5, -16}));
    // Each coordinate wraps the same way. For example, 32767 - (-32768) becomes -1, and 0 -
    // (-32768) = 32768 becomes -32768.
    EXPECT_EQ(box_values(step_of(result->fighter, 8, 1)->attack_boxes), (std::vector<int16_t>{-1, 1, -32768, -32767}));
}

// List 0 holds the attack boxes and list 1 the body boxes. A list count of zero or less means no
// lists. A box count of zero or less still takes its 2 bytes but reads no boxes and leaves the
// table null.
TEST(CharacterRead, BoxListCounts)
{
    struct Case {
        const char* name;
        int16_t lists;
        std::vector<int16_t> counts;  // box count written for each list, boxes follow positive ones
        bool attack, body;
    };
    const Case cases[] = {
        {"no_lists", 0, {}, false, false},
        {"negative_list_count_is_no_lists", -2, {}, false, false},
        {"attack_list_only", 1, {1}, true, false},
        {"empty_attack_list_takes_two_bytes", 2, {0, 2}, false, true},
        {"negative_box_count_reads_nothing", 2, {-4, 1}, false, true},
        {"both_lists", 2, {2, 1}, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(1).bytes);
        move_record(b, 3, 2);
        step_record(b, 0, 0, c.lists);
        for (int16_t count : c.counts) {
            b.u16(static_cast<uint16_t>(count));
            for (int16_t i = 0; i < count; i++)
                box(b, i, 1, 2, 3);
        }
        step_record(b, 4, 0, 0);  // read in the right place only if the lists took what they should
        empty_sound_bank(b);
        auto result = read_character(b.bytes);
        ASSERT_TRUE(result->ok) << result->error.text;
        const MoveStep* step = step_of(result->fighter, 3, 0);
        EXPECT_EQ(step->attack_boxes != nullptr, c.attack);
        EXPECT_EQ(step->body_boxes != nullptr, c.body);
        // Counts are compared only for lists that received boxes; the other lists are null.
        if (c.lists >= 1 && c.counts[0] > 0) {
            EXPECT_EQ(step->attack_boxes->count, c.counts[0]);
        }
        if (c.lists >= 2 && c.counts[1] > 0) {
            EXPECT_EQ(step->body_boxes->count, c.counts[1]);
        }
        EXPECT_EQ(step_of(result->fighter, 3, 1)->dx, 4);
        EXPECT_EQ(result->fighter.sounds->count, 0);
    }
}

// Each refusal names the file, the byte where the failing record starts and the problem. For
// example, a box count is reported at the step's start plus 51, and a sound at the bank's start
// plus its 15-byte header.
TEST(CharacterRead, RefusalsNameTheFileTheOffsetAndTheProblem)
{
    const size_t base = header_and_pack().size();
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string sentence;
    };
    std::vector<Case> cases;
    {
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(1).bytes);
        move_record(b, 20, 1);
        step_record(b, 0, 0, 3);
        cases.push_back({"three_box_lists", b.bytes,
                         "chars/char01.sch: step 0 of move 20 at byte " + std::to_string(base + 17 + 55) +
                             " has 3 box lists; a step has at most 2"});
    }
    {
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(1).bytes);
        move_record(b, 20, 1);
        step_record(b, 0, 0, 1);
        b.u16(30000);
        box(b, 1, 2, 3, 4);
        cases.push_back({"box_count_beyond_the_file", b.bytes,
                         "chars/char01.sch: box list 0 of step 0 of move 20 at byte " +
                             std::to_string(base + 17 + 55 + 51) +
                             " declares 30000 boxes, but the file ends at byte " + std::to_string(b.bytes.size())});
    }
    {
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(1).bytes);
        move_record(b, 20, 65535);
        step_record(b, 0, 0, 0);
        cases.push_back({"step_count_beyond_the_file", b.bytes,
                         "chars/char01.sch: move 20 at byte " + std::to_string(base + 17) +
                             " declares 65535 steps, but the file ends at byte " + std::to_string(b.bytes.size())});
    }
    {
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(3, 0).bytes);
        cases.push_back({"step_length_zero", b.bytes,
                         "chars/char01.sch: the move table header at byte " + std::to_string(base) +
                             " gives a step length of 0"});
    }
    {
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(0).bytes);
        // One sound with a declared size of 0xFFFFFFFF and only 32 bytes after it. The sentence
        // must print the full declared size.
        b.zeros(9).u16(1).u16(15).u16(8).u16(4).u16(5).u32(0xFFFFFFFFu).zeros(32);
        cases.push_back({"four_gigabyte_sample", b.bytes,
                         "chars/char01.sch: sound (4, 5) at byte " + std::to_string(base + 17 + 15) +
                             " declares a sample of 4294967295 bytes, but the file ends at byte " +
                             std::to_string(b.bytes.size())});
    }
    {
        ByteBuilder b;
        b.raw(header_and_pack()).raw(move_table_header(0).bytes);
        // Declares 3 sounds, but only one 8-byte entry follows it.
        b.zeros(9).u16(3).u16(15).u16(8).u16(4).u16(5).u32(0);
        cases.push_back({"sound_count_beyond_the_file", b.bytes,
                         "chars/char01.sch: the sound bank at byte " + std::to_string(base + 17) +
                             " declares 3 sounds, but the file ends at byte " + std::to_string(b.bytes.size())});
    }
    {
        ByteBuilder b;
        // A 75-byte header ending in the stored length 75, the value the "fixed" case uses, then
        // cut to 40 bytes.
        b.zeros(73).u16(75);
        b.bytes.resize(40);
        cases.push_back({"short_header", b.bytes, "chars/char01.sch: file ends at byte 40 inside the character header"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = read_character(c.bytes);
        EXPECT_FALSE(result->ok);
        EXPECT_EQ(std::string(result->error.text), c.sentence);
    }
}

// Every proper prefix of a valid file, including the empty one, must be refused with a sentence
// that starts with the file name and names a byte.
TEST(CharacterRead, EveryCutIsRefusedWithASentence)
{
    const std::vector<uint8_t> whole = character_write(fixture_character());
    for (size_t size = 0; size < whole.size(); size++) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + size);
        auto result = read_character(cut);
        ASSERT_FALSE(result->ok) << "cut at " << size;
        std::string sentence = result->error.text;
        // An rfind from position 0 that returns 0 means the text starts with the prefix.
        ASSERT_EQ(sentence.rfind("chars/char01.sch: ", 0), 0u) << sentence;
        ASSERT_NE(sentence.find("byte"), std::string::npos) << sentence;
    }
}

// The character loader sets the global screen format first. A missing file reports the system's
// error text after the path.
TEST(CharacterLoad, MissingFileAndFileOnDisk)
{
    screen_format = rgb565_format();
    LoadError error{};
    auto fighter = std::make_unique<Fighter>();
    EXPECT_FALSE(character_load(fighter.get(), "no/such/char.sch", &error));
    EXPECT_STREQ(error.text, "no/such/char.sch: cannot be opened (No such file or directory)");

    std::string path = test_scratch_dir() + "/char01.sch";
    test_write_file(path, character_write(fixture_character()));
    ASSERT_TRUE(character_load(fighter.get(), path.c_str(), &error)) << error.text;
    EXPECT_TRUE(character_check_playable(fighter.get(), path.c_str(), &error)) << error.text;
    // The fixture holds 17 moves.
    EXPECT_EQ(fighter->moves->count, 17);
}

// Each change still reads without error, but the playable check refuses it with the given
// sentence. Position 15 of the fixture holds move 104 and position 16 holds move 40, which has
// steps 0 to 2. A loop step of -1 is accepted, while -2 and 3 are refused.
TEST(CharacterCheck, RefusesWhatTheFighterLogicCannotPlay)
{
    struct Case {
        const char* name;
        void (*change)(CharacterSource&);
        const char* sentence;
    };
    const Case cases[] = {
        {"missing_fixed_move", [](CharacterSource& s) { s.moves.erase(s.moves.begin() + 15); },
         "chars/char01.sch: the move table has no move 104, which the game starts by number"},
        {"move_without_steps", [](CharacterSource& s) { s.moves[16].steps.clear(); },
         "chars/char01.sch: move 40 has no steps"},
        {"loop_past_the_last_step", [](CharacterSource& s) { s.moves[16].loop_step = 3; },
         "chars/char01.sch: move 40 loops to step 3, but has steps 0 to 2"},
        {"loop_step_below_minus_one", [](CharacterSource& s) { s.moves[16].loop_step = -2; },
         "chars/char01.sch: move 40 loops to step -2, but has steps 0 to 2"},
        {"frame_not_in_pack", [](CharacterSource& s) { s.moves[16].steps[2].frame_index = 9; },
         "chars/char01.sch: step 2 of move 40 shows frame (0, 9), which the sprite pack does not hold"},
        {"no_alternate_palette", [](CharacterSource& s) { s.pack.frames.pop_back(); },
         "chars/char01.sch: the sprite pack has no frame (65000, 1), the second fighter's palette"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CharacterSource source = fixture_character();
        c.change(source);
        auto result = read_character(character_write(source));
        ASSERT_TRUE(result->ok) << result->error.text;
        LoadError error{};
        EXPECT_FALSE(character_check_playable(&result->fighter, "chars/char01.sch", &error));
        EXPECT_STREQ(error.text, c.sentence);
    }
    auto good = read_character(character_write(fixture_character()));
    LoadError error{};
    EXPECT_TRUE(character_check_playable(&good->fighter, "chars/char01.sch", &error)) << error.text;
}

// The two reads of the same bytes must not share state. Changing the second fighter's palette
// leaves the first fighter's pack identical byte for byte.
TEST(AltPalette, SecondFighterChangesAndFirstKeepsItsColours)
{
    const std::vector<uint8_t> bytes = character_write(fixture_character());
    auto one = read_character(bytes);
    auto two = read_character(bytes);
    ASSERT_TRUE(one->ok && two->ok);
    const SpritePack before = one->fighter.pack;
    EXPECT_TRUE(character_alt_palette_is_own(&two->fighter, 1));
    fighter_apply_alt_palette(&two->fighter, 1);
    const SpriteFrame* alt = pack_frame(&two->fighter.pack, ALT_PALETTE_GROUP, 1);
    // The alternate frame's palette and colour map are copied into the pack. Frames that point at
    // the pack's colour map change with it.
    EXPECT_EQ(0, std::memcmp(two->fighter.pack.palette, alt->palette, 768));
    EXPECT_EQ(0, std::memcmp(&two->fighter.pack.colour_map, alt->colour_map, sizeof(ColourMap)));
    EXPECT_EQ(0, std::memcmp(&one->fighter.pack, &before, sizeof before));
    // Frames drawn with the pack map follow it; the private-palette frame keeps its own.
    const auto* plain = table_get<SpriteFrame>(two->fighter.pack.frames, 0);
    EXPECT_EQ(plain->colour_map, &two->fighter.pack.colour_map);

    const SpritePack unchanged = two->fighter.pack;
    // For an index with no frame, the pack is left untouched.
    EXPECT_FALSE(character_alt_palette_is_own(&two->fighter, 7));
    fighter_apply_alt_palette(&two->fighter, 7);  // no such frame
    EXPECT_EQ(0, std::memcmp(&two->fighter.pack, &unchanged, sizeof unchanged));
}

// An alternate frame that uses the pack palette is still playable. Applying it changes nothing, so
// the second fighter keeps the first fighter's colours.
TEST(AltPalette, FrameOnThePackPaletteIsPlayableAndLeavesTheSecondFighterLikeTheFirst)
{
    CharacterSource source = fixture_character();
    source.pack.frames.back().own_palette = false;
    const std::vector<uint8_t> bytes = character_write(source);
    auto one = read_character(bytes);
    auto two = read_character(bytes);
    ASSERT_TRUE(one->ok && two->ok);
    LoadError error{};
    EXPECT_TRUE(character_check_playable(&two->fighter, "chars/char01.sch", &error)) << error.text;
    EXPECT_FALSE(character_alt_palette_is_own(&two->fighter, 1));
    const SpritePack before = two->fighter.pack;
    fighter_apply_alt_palette(&two->fighter, 1);
    EXPECT_EQ(0, std::memcmp(&two->fighter.pack, &before, sizeof before));
    EXPECT_EQ(0, std::memcmp(two->fighter.pack.palette, one->fighter.pack.palette, 768));
    EXPECT_EQ(0, std::memcmp(&two->fighter.pack.colour_map, &one->fighter.pack.colour_map, sizeof(ColourMap)));
}

}  // namespace
