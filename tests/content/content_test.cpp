// The game's own data folder: it loads with the game's readers, it is playable, its attacks
// connect where their ideal distance says, guards and crouches stop what they should, and the
// build that makes it gives the same bytes every time.
#include <gtest/gtest.h>
#include <vorbis/vorbisfile.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "data/character.h"
#include "fsound.h"
#include "fsound_debug.h"
#include "data/record_table.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "sim.h"
#include "test_support.h"

namespace {

// The data folder the build produced next to its binaries; every test here reads the generated
// content from it rather than the sources.
const std::string data_dir = std::string(KUVARO_BIN_DIR) + "/data";

// Loads the character once for the whole suite into static members that every TEST_F here shares.
// Each test first asserts `loaded` and prints the saved load error, so a failed load fails each
// test with its reason instead of crashing on a half-filled Fighter.
class DataFolder : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The screen format is set before anything is loaded; the pack loads further down pass
        // this same value explicitly.
        screen_format = sim_screen_format();
        // With the sound library started, loading the character hands it every sample.
        fsound_debug_manual_output(true);
        // The result is kept so that teardown closes only a library that actually started, and so
        // the sound test can assert it. The character is still loaded when this call fails.
        sound_started = FSOUND_Init(44100, 32, 2);
        // LoadError is local to this function, so its text is copied into a static string that
        // outlives setup and can be printed by each test.
        LoadError error{};
        loaded = character_load(&fighter, (data_dir + "/chars/char01.sch").c_str(), &error);
        load_error = error.text;
    }
    static void TearDownTestSuite()
    {
        // Close only what Init opened.
        if (sound_started)
            FSOUND_Close();
        // Undoes the switch made at the start of setup.
        fsound_debug_manual_output(false);
    }
    // Shared by every test in the suite; tests only read it, so they do not depend on their order.
    static Fighter fighter;
    static bool loaded;
    static bool sound_started;
    static std::string load_error;

    // Looks a move up by its id, not by its position in the table: table_find_id gives the
    // position and table_get fetches the record there.
    const Move* move(int id) { return table_get<Move>(fighter.moves, table_find_id(fighter.moves, id)); }
    // Fetches step i of a move by position.
    const MoveStep* step(const Move* m, int i) { return table_get<MoveStep>(m->steps, i); }
};
// Out-of-class definitions the static members need.
Fighter DataFolder::fighter;
bool DataFolder::loaded;
bool DataFolder::sound_started;
std::string DataFolder::load_error;

// One fighter's placement for the hit test: position, facing and the step it shows.
struct Placed {
    int x, y, facing;
    const MoveStep* step;
};

// Asks the game's own hit test, with both fighters placed as given.
bool lands(const Placed& a, const Placed& d)
{
    // These are static, so the fields not set below keep whatever value they held from earlier
    // calls. Each call overwrites only position, facing and step.
    static Fighter attacker, defender;
    attacker.x = a.x;
    attacker.y = a.y;
    attacker.facing = static_cast<uint8_t>(a.facing);
    // Fighter holds a non-const step pointer, but the steps the tests pass in are const.
    attacker.step = const_cast<MoveStep*>(a.step);
    defender.x = d.x;
    defender.y = d.y;
    defender.facing = static_cast<uint8_t>(d.facing);
    defender.step = const_cast<MoveStep*>(d.step);
    // The hit test comes from the game's fighter code, so these tests judge the data by the same
    // rule the game uses.
    return fighter_attack_lands(&attacker, &defender);
}

// Where the attacker stands when its step strikes: the steps' rise and fall added up.
int rise_until(const Move* m, int until)
{
    // Sums dy over steps 0 through `until`, including the striking step itself. For example, steps
    // with dy 0, -4 and 4 give -4 at step 1 and 0 at step 2.
    int y = 0;
    for (int i = 0; i <= until; i++)
        y += table_get<MoveStep>(m->steps, i)->dy;
    return y;
}

// The defender stands at the step's ideal distance, in front, or behind when the attack box is.
Placed defender_for(const MoveStep* strike, const MoveStep* defence)
{
    // Only the first attack box decides the side. Callers pass only steps with attack boxes, so
    // this box exists.
    const HitBox* ab = table_get<HitBox>(strike->attack_boxes, 0);
    // The box lies behind when its horizontal midpoint is negative. For example, x1 = -30 and x2 =
    // -10 sum to -40, so it is behind; x1 = 12 and x2 = 30 sum to 42, so it is in front.
    bool behind = ab->x1 + ab->x2 < 0;
    // The attacker stands at x = 100 facing 0. With an ideal distance of 40, the defender goes to
    // x = 140 facing 1 in front, or to x = 60 facing 0 behind.
    return behind ? Placed{100 - strike->ideal_distance, GROUND_Y, 0, defence}
                  : Placed{100 + strike->ideal_distance, GROUND_Y, 1, defence};
}

// Checks the character, the background and the font with the same readers and checks the game
// runs.
TEST_F(DataFolder, FilesLoadWithTheGamesReadersAndArePlayable)
{
    ASSERT_TRUE(loaded) << load_error;
    LoadError error{};
    std::string chars = data_dir + "/chars/char01.sch";
    // The load above only reads the file; this runs the game's separate checks for what the
    // fighter logic needs.
    EXPECT_TRUE(character_check_playable(&fighter, chars.c_str(), &error)) << error.text;

    static SpritePack background, font;
    std::string bg = data_dir + "/bg/bg.ssp", fnt = data_dir + "/fnt/fnt5.ssp";
    ASSERT_TRUE(pack_load(bg.c_str(), &background, screen_format, &error)) << error.text;
    EXPECT_TRUE(background_check(&background, bg.c_str(), &error)) << error.text;
    // Frames 0 to 2 of group 1 must each be a full 256 by 192 picture.
    for (int index = 0; index < 3; index++) {
        const SpriteFrame* picture = pack_frame(&background, 1, index);
        ASSERT_NE(picture, nullptr);
        EXPECT_EQ(picture->width, 256);
        EXPECT_EQ(picture->height, 192);
    }
    ASSERT_TRUE(pack_load(fnt.c_str(), &font, screen_format, &error)) << error.text;
    EXPECT_LE(font.frames->count, 255) << "the glyph map holds frame positions 0 to 254 only";
    // Each printable ASCII code from 32 to 126 must have a glyph at group 0 whose index is the
    // character code itself.
    for (int code = 32; code <= 126; code++) {
        const SpriteFrame* glyph = pack_frame(&font, 0, code);
        ASSERT_NE(glyph, nullptr) << "no glyph for " << code;
        // Width minus hot_x is the part of a glyph right of its hot spot. Every digit must match
        // '0' in this, so a number's width does not depend on which digits it has.
        if (code >= '0' && code <= '9') {
            const SpriteFrame* zero = pack_frame(&font, 0, '0');
            EXPECT_EQ(glyph->width - glyph->hot_x, zero->width - zero->hot_x) << "digit " << char(code);
        }
    }
    // Space gets the same check against '0'.
    const SpriteFrame* space = pack_frame(&font, 0, ' ');
    const SpriteFrame* zero = pack_frame(&font, 0, '0');
    EXPECT_EQ(space->width - space->hot_x, zero->width - zero->hot_x) << "\"%5d\" pads with spaces";
}

// Only moves with a nonzero trigger are checked here. Every step with attack boxes must hit a
// standing opponent placed at that step's ideal distance.
TEST_F(DataFolder, EveryTriggerAttackConnectsAtItsIdealDistance)
{
    ASSERT_TRUE(loaded) << load_error;
    // The defender shows step 0 of the stance move.
    const MoveStep* standing = step(move(MOVE_STANCE), 0);
    int attacks = 0;
    for (int m = 0; m < fighter.moves->count; m++) {
        const Move* attack = table_get<Move>(fighter.moves, m);
        if (!attack->trigger)
            continue;
        SCOPED_TRACE("move " + std::to_string(attack->id));
        bool strikes = false;
        for (int s = 0; s < attack->steps->count; s++) {
            const MoveStep* st = step(attack, s);
            // Checked for every step, attacking or not.
            EXPECT_NE(st->body_boxes, nullptr) << "step " << s << " cannot be hit";
            if (!st->attack_boxes)
                continue;
            strikes = true;
            EXPECT_NE(st->flags & STEP_ATTACK_CLASS, 0u) << "step " << s << " strikes without a class";
            EXPECT_GT(st->score_value, 0);
            EXPECT_NE(st->hit_sound_group, NO_SOUND_GROUP);
            // The attacker's height is the ground plus the rise of all steps up to and including
            // this one, so jumping attacks are tested where they actually strike.
            Placed attacker{100, GROUND_Y + rise_until(attack, s), 0, st};
            EXPECT_TRUE(lands(attacker, defender_for(st, standing)))
                << "step " << s << " misses a standing opponent at its ideal distance " << st->ideal_distance;
        }
        EXPECT_TRUE(strikes) << "an attack with no attack boxes";
        attacks++;
    }
    // Guards against a data folder whose attack moves lost their trigger and would be skipped
    // silently.
    EXPECT_GE(attacks, 12);
}

// Unlike the test above, this covers every move with attack boxes, triggered or not. Each class
// must be stopped by the poses its messages name.
TEST_F(DataFolder, GuardsAndTheCrouchStopWhatTheyShould)
{
    ASSERT_TRUE(loaded) << load_error;
    // The step each move loops on stands for the held pose. The names of the moves are used as
    // they stand.
    const MoveStep* high_guard = step(move(MOVE_GUARD_HIGH), move(MOVE_GUARD_HIGH)->loop_step);
    const MoveStep* low_guard = step(move(MOVE_GUARD_MIDDLE), move(MOVE_GUARD_MIDDLE)->loop_step);
    const MoveStep* crouched = step(move(MOVE_CROUCH), move(MOVE_CROUCH)->loop_step);
    for (int m = 0; m < fighter.moves->count; m++) {
        const Move* attack = table_get<Move>(fighter.moves, m);
        for (int s = 0; s < attack->steps->count; s++) {
            const MoveStep* st = step(attack, s);
            if (!st->attack_boxes)
                continue;
            SCOPED_TRACE("move " + std::to_string(attack->id) + " step " + std::to_string(s));
            Placed attacker{100, GROUND_Y + rise_until(attack, s), 0, st};
            // Class 0x10 must not get through the high guard or hit a crouch. Classes 0x20 and
            // 0x30 must not get through the low guard. Any other class value is not checked.
            switch (st->flags & STEP_ATTACK_CLASS) {
            case 0x10:
                EXPECT_FALSE(lands(attacker, defender_for(st, high_guard))) << "gets through the high guard";
                EXPECT_FALSE(lands(attacker, defender_for(st, crouched))) << "a high attack hits a crouch";
                break;
            case 0x20:
            case 0x30:
                EXPECT_FALSE(lands(attacker, defender_for(st, low_guard))) << "gets through the low guard";
                break;
            default:
                break;
            }
        }
    }
}

// Checks that each move ends in a state the game can continue from, that every sound reference
// resolves, and that the stance values of the fixed moves hold.
TEST_F(DataFolder, MovesEndWhereTheGameCanGoOn)
{
    ASSERT_TRUE(loaded) << load_error;
    for (int m = 0; m < fighter.moves->count; m++) {
        const Move* mv = table_get<Move>(fighter.moves, m);
        SCOPED_TRACE("move " + std::to_string(mv->id));
        // Asserting here keeps the first and last step lookups below in range.
        ASSERT_GT(mv->steps->count, 0);
        const MoveStep* first = step(mv, 0);
        const MoveStep* last = step(mv, mv->steps->count - 1);
        // A move that neither loops nor holds its last step (duration -1) falls back by its last
        // step's stance, which must be 0 or 1. Stance 1 leads to the crouch move and 0 to the
        // stance move, so the crouch move ending in stance 1 would fall back into itself.
        if (mv->loop_step < 0 && last->duration != -1) {
            ASSERT_LE(last->stance, 1);
            EXPECT_NE(mv->id, last->stance ? MOVE_CROUCH : MOVE_STANCE) << "falls back into itself";
        }
        for (int s = 0; s < mv->steps->count; s++)
            if (step(mv, s)->flags & STEP_ACCEPTS_INPUT) {
                // Played backwards from here, the move falls back by its first step's stance.
                EXPECT_LE(first->stance, 1);
                break;
            }
        // table_find_pair returns the position of the matching (group, index) entry; a result of 0
        // or more means the entry exists.
        for (int s = 0; s < mv->steps->count; s++) {
            const MoveStep* st = step(mv, s);
            if (st->sound_group != NO_SOUND_GROUP) {
                EXPECT_GE(table_find_pair(fighter.sounds, st->sound_group, st->sound_index), 0) << "step " << s;
            }
            if (st->hit_sound_group != NO_SOUND_GROUP) {
                EXPECT_GE(table_find_pair(fighter.sounds, st->hit_sound_group, st->hit_sound_index), 0)
                    << "step " << s;
            }
        }
    }
    // The lose and win poses must stop on a held last step.
    for (int pose : {MOVE_POSE_LOSE, MOVE_POSE_WIN}) {
        const Move* mv = move(pose);
        const MoveStep* last = step(mv, mv->steps->count - 1);
        EXPECT_EQ(last->duration, -1) << "pose " << pose << " holds its last step";
        // Held keys of the round's last frame must not start an attack during the end show.
        EXPECT_EQ(last->flags & STEP_ACCEPTS_INPUT, 0u);
    }
    // The crouch move's stance must be 1, and every step of jump back and roll back must have
    // stance 0.
    EXPECT_EQ(move(MOVE_CROUCH)->stance, 1);
    for (int id : {MOVE_JUMP_BACK, MOVE_ROLL_BACK})
        for (int s = 0; s < move(id)->steps->count; s++)
            EXPECT_EQ(step(move(id), s)->stance, 0) << "move " << id;
}

// The sound library was started in setup, so unlike the reader tests every sample should be
// accepted here.
TEST_F(DataFolder, SoundLibraryTakesEverySampleAndBothTunes)
{
    ASSERT_TRUE(loaded) << load_error;
    ASSERT_TRUE(sound_started);
    ASSERT_GT(fighter.sounds->count, 0);
    for (int i = 0; i < fighter.sounds->count; i++) {
        const SoundEntry* entry = table_get<SoundEntry>(fighter.sounds, i);
        EXPECT_NE(entry->sample, nullptr) << "sound (" << entry->group << ", " << entry->index << ") refused";
    }
    // Both tunes must open as streams and report a length above 44100.
    for (const char* tune : {"/mus/menu.ogg", "/mus/start.ogg"}) {
        FSOUND_STREAM* stream = FSOUND_Stream_OpenFile((data_dir + tune).c_str(), 0, 0);
        ASSERT_NE(stream, nullptr) << tune;
        EXPECT_GT(FSOUND_Stream_GetLength(stream), 44100u) << tune;
        FSOUND_Stream_Close(stream);
    }
}

// Returns the whole stream's length in seconds through libvorbisfile. It returns -1 when the file
// cannot be opened, and -1 fails every range check below.
double ogg_seconds(const std::string& path)
{
    OggVorbis_File file;
    if (ov_fopen(path.c_str(), &file) != 0)
        return -1;
    double seconds = ov_time_total(&file, -1);
    // Releases the decoder and the file that ov_fopen opened.
    ov_clear(&file);
    return seconds;
}

// The menu tune must last 45 to 90 seconds and the start jingle 2 to 4 seconds.
TEST(Music, LengthsSuitTheirUse)
{
    double menu = ogg_seconds(data_dir + "/mus/menu.ogg");
    double jingle = ogg_seconds(data_dir + "/mus/start.ogg");
    EXPECT_GE(menu, 45);
    EXPECT_LE(menu, 90);
    EXPECT_GE(jingle, 2);
    EXPECT_LE(jingle, 4);
}

// Runs the content generator twice into separate folders a and b. Each output must match the other
// byte for byte, and must also match the data folder the other tests load.
TEST(ContentBuild, SameSourcesGiveTheSameBytes)
{
    namespace fs = std::filesystem;
    std::string scratch = test_scratch_dir();
    std::string generator = std::string(KUVARO_BIN_DIR) + "/assets/kuvaro-content";
    std::string sources = std::string(KUVARO_SOURCE_DIR) + "/assets";
    for (const char* run : {"/a", "/b"}) {
        // std::system goes through the shell, so each path is wrapped in single quotes to survive
        // spaces.
        std::string command = "'" + generator + "' '" + sources + "' '" + scratch + run + "'";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
    }
    for (const char* file : {"fnt/fnt5.ssp", "bg/bg.ssp", "chars/char01.sch", "mus/menu.ogg", "mus/start.ogg"}) {
        std::vector<uint8_t> a = test_read_file(scratch + "/a/" + file);
        std::vector<uint8_t> b = test_read_file(scratch + "/b/" + file);
        // An empty read on both sides would make the comparisons below pass without checking
        // anything.
        ASSERT_FALSE(a.empty()) << file;
        EXPECT_TRUE(a == b) << file << " differs between two builds";
        EXPECT_TRUE(a == test_read_file(data_dir + "/" + file)) << file << " differs from the build's data folder";
    }
}

// Runs the sheet command of the data tool on the built character and checks that it writes a PNG.
TEST(ContentTools, SheetDrawsTheCharacter)
{
    std::string out = test_scratch_dir() + "/sheet.png";
    std::string command = "'" + std::string(KUVARO_BIN_DIR) + "/kuvaro-data' sheet '" + data_dir +
                          "/chars/char01.sch' '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::vector<uint8_t> png = test_read_file(out);
    // Makes the index below safe; in the PNG signature, byte 1 is 'P'.
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(png[1], 'P');
}

}  // namespace
