// scenario_data.cpp -- writes the minimal playable data folder the scenario tests run the game on.
#include "scenario_data.h"

#include <cstdlib>
#include <filesystem>

#include "fighter/fighter.h"
#include "test_support.h"

namespace fs = std::filesystem;

namespace {

// Palette slots of the background pack.
constexpr uint8_t BG_ICON = 1;
// The title picture is filled with this slot, so a screenshot of the title shows TITLE_COLOUR
// everywhere.
constexpr uint8_t BG_TITLE = 2;
// The backgrounds take three slots in a row, 3 to 5, one for each entry of BACKGROUND_COLOURS.
constexpr uint8_t BG_FIRST_BACKGROUND = 3;
// Palette slots of the character.
constexpr uint8_t CHAR_BODY = 10;

// A palette holds 256 slots of three bytes each, in red, green, blue order, so slot 10 fills bytes
// 30 to 32; slot must stay within 0..255 to land inside the 768 bytes.
void set_colour(std::array<uint8_t, 768>& palette, int slot, Rgb colour)
{
    palette[slot * 3] = static_cast<uint8_t>(colour.r);
    palette[slot * 3 + 1] = static_cast<uint8_t>(colour.g);
    palette[slot * 3 + 2] = static_cast<uint8_t>(colour.b);
}

// Every pixel gets the same palette slot, so anything drawn from this frame is one flat colour
// that a screenshot check can look for.
PackFrameSource plain_frame(uint16_t group, uint16_t index, int width, int height, uint8_t slot)
{
    PackFrameSource frame;
    frame.group = group;
    frame.index = index;
    frame.width = width;
    frame.height = height;
    frame.pixels.assign(static_cast<size_t>(width * height), slot);
    return frame;
}

std::vector<uint8_t> font_pack()
{
    PackSource pack;
    set_colour(pack.palette, 1, {255, 255, 255});
    for (int digit = 0; digit < 10; digit++) {
        // Glyphs sit in group 0, indexed by the character code of their digit; each starts at slot
        // 0 and only row `digit` is set to slot 1, so for the digit 3 the loop below lights pixels
        // 12 to 15, which is row 3.
        PackFrameSource glyph = plain_frame(0, static_cast<uint16_t>('0' + digit), GLYPH_WIDTH, GLYPH_HEIGHT, 0);
        for (int x = 0; x < GLYPH_WIDTH; x++)
            glyph.pixels[static_cast<size_t>(digit * GLYPH_WIDTH + x)] = 1;
        pack.frames.push_back(glyph);
    }
    return pack_write(pack);
}

std::vector<uint8_t> background_pack_file()
{
    PackSource pack;
    set_colour(pack.palette, BG_ICON, ICON_COLOUR);
    set_colour(pack.palette, BG_TITLE, TITLE_COLOUR);
    for (int i = 0; i < 3; i++)
        set_colour(pack.palette, BG_FIRST_BACKGROUND + i, BACKGROUND_COLOURS[i]);
    // Group 0 holds the title, group 1 the three backgrounds and group 2 the two icons; the title
    // and the backgrounds are 256 by 192 and each is a single flat colour.
    pack.frames.push_back(plain_frame(0, 0, 256, 192, BG_TITLE));
    for (int i = 0; i < 3; i++)
        pack.frames.push_back(
            plain_frame(1, static_cast<uint16_t>(i), 256, 192, static_cast<uint8_t>(BG_FIRST_BACKGROUND + i)));
    pack.frames.push_back(plain_frame(2, 0, ICON_ONE_WIDTH, 6, BG_ICON));
    // The two-point icon has colours of its own that the HUD must not use: both icons are drawn
    // through the one-point icon's colours.
    PackFrameSource two = plain_frame(2, 1, ICON_TWO_WIDTH, 6, BG_ICON);
    two.own_palette = true;
    two.palette = pack.palette;
    // Only the two-point icon's own copy of the palette is turned red, so a red icon on screen
    // would mean it was drawn with its own colours.
    set_colour(two.palette, BG_ICON, {255, 0, 0});
    pack.frames.push_back(two);
    return pack_write(pack);
}

// The whole picture is the fighter's body box, from the anchor's point of view.
constexpr HitBox BODY_BOX = {-10, -(FIGHTER_HEIGHT - 1), FIGHTER_WIDTH / 2 - 1, 0};

// Every step carries the same body box, so whatever move a fighter is in, it is the same target.
StepSource still_step(int16_t duration, uint8_t stance, uint32_t flags)
{
    StepSource step;
    step.duration = duration;
    step.stance = stance;
    step.flags = flags;
    step.body_boxes.push_back(BODY_BOX);
    return step;
}

// As fixed_moves uses it, loop_step is 0 for moves that repeat their step and -1 for moves that
// play it once.
MoveSource one_step_move(uint16_t id, int16_t loop_step, StepSource step)
{
    MoveSource move;
    move.id = id;
    move.loop_step = loop_step;
    move.steps.push_back(step);
    return move;
}

// Every fixed move shows the one picture: idle, walking and crouching loop and take input;
// the start move lasts one frame; poses loop so they last the whole round-end show; the rest play
// a few frames and fall back to standing.
std::vector<MoveSource> fixed_moves()
{
    std::vector<MoveSource> moves;
    // Each id in FIXED_MOVE_IDS gets exactly one move, in the order of that list.
    for (int32_t id : FIXED_MOVE_IDS) {
        const auto move_id = static_cast<uint16_t>(id);
        switch (id) {
        case MOVE_STANCE:
            moves.push_back(one_step_move(move_id, 0, still_step(10, 0, STEP_ACCEPTS_INPUT)));
            break;
        case MOVE_WALK_FORWARD:
        case MOVE_WALK_BACK: {
            // A walk moves 2 pixels every 10 frames, so that a reset to the marks shows.
            StepSource step = still_step(10, 0, STEP_ACCEPTS_INPUT);
            step.dx = id == MOVE_WALK_FORWARD ? 2 : -2;
            moves.push_back(one_step_move(move_id, 0, step));
            break;
        }
        case MOVE_CROUCH:
            moves.push_back(one_step_move(move_id, 0, still_step(10, 1, STEP_ACCEPTS_INPUT)));
            break;
        case MOVE_START:
            // The start move's single step lasts 1 frame, the only fixed step shorter than 5.
            moves.push_back(one_step_move(move_id, -1, still_step(1, 0, 0)));
            break;
        case MOVE_POSE_LOSE:
        case MOVE_POSE_WIN:
            // Unlike idle, walk and crouch, the poses loop without STEP_ACCEPTS_INPUT.
            moves.push_back(one_step_move(move_id, 0, still_step(10, 0, 0)));
            break;
        default:
            moves.push_back(one_step_move(move_id, -1, still_step(5, 0, 0)));
            break;
        }
    }
    return moves;
}

std::vector<uint8_t> character_file(const ScenarioData& data)
{
    CharacterSource character;
    set_colour(character.pack.palette, CHAR_BODY, FIGHTER1_BODY);
    set_colour(character.pack.palette, BELT_SLOT, {255, 0, 0});
    PackFrameSource picture = plain_frame(0, 0, FIGHTER_WIDTH, FIGHTER_HEIGHT, CHAR_BODY);
    // The hot spot is (10, 39), the middle of the bottom row, and BODY_BOX's corners are measured
    // from it.
    picture.hot_x = FIGHTER_WIDTH / 2;
    picture.hot_y = FIGHTER_HEIGHT - 1;
    // Rows 20 to 22 are repainted with BELT_SLOT across the full width, and that slot is red in
    // the pack palette.
    for (int row = FIGHTER_BELT_ROW; row < FIGHTER_BELT_ROW + 3; row++)
        for (int x = 0; x < FIGHTER_WIDTH; x++)
            picture.pixels[static_cast<size_t>(row * FIGHTER_WIDTH + x)] = BELT_SLOT;
    character.pack.frames.push_back(picture);
    // Alternate palette 1, which fighter 2 wears.
    PackFrameSource alternate = plain_frame(ALT_PALETTE_GROUP, 1, 1, 1, 0);
    // The palette is always filled in with FIGHTER2_BODY; only own_palette decides whether fighter
    // 2 is drawn with it.
    alternate.own_palette = data.second_fighter_recoloured;
    alternate.palette = character.pack.palette;
    set_colour(alternate.palette, CHAR_BODY, FIGHTER2_BODY);
    character.pack.frames.push_back(alternate);

    character.moves = fixed_moves();
    // Scenario moves come after the fixed ones.
    for (const MoveSource& move : data.extra_moves)
        character.moves.push_back(move);
    return character_write(character);
}

bool write_music(const std::string& path, double seconds, std::string* why)
{
    // The mus folder is made first, because sox is given only the file path.
    fs::create_directories(fs::path(path).parent_path());
    // The path sits in single quotes inside a shell command; sox writes a 440 Hz sine of the given
    // length, at 44.1 kHz, in stereo, at volume 0.2.
    const std::string command = "sox -q -n -r 44100 -c 2 '" + path + "' synth " + std::to_string(seconds) +
                                " sine 440 vol 0.2 2>/dev/null";
    // A zero exit status is not enough on its own: the file must also exist.
    if (std::system(command.c_str()) == 0 && fs::exists(path))
        return true;
    if (why)
        *why = "sox could not write " + path;
    return false;
}

}  // namespace

MoveSource attack_move(int16_t duration, int16_t score_value, int16_t ideal_distance)
{
    StepSource step = still_step(duration, 0, 0);
    // The box runs from the anchor to 120 pixels ahead, and from 30 to 10 pixels above the anchor,
    // so it falls inside the 40-pixel-tall body box of the other fighter.
    step.attack_boxes.push_back({0, -30, 120, -10});
    step.ideal_distance = ideal_distance;
    step.score_value = score_value;
    MoveSource move = one_step_move(ATTACK_MOVE_ID, -1, step);
    move.stance = 0;
    move.trigger = INPUT_ATTACK;
    return move;
}

bool scenario_write_data(const std::string& dir, const ScenarioData& data, std::string* why)
{
    test_write_file(dir + "/fnt/fnt5.ssp", font_pack());
    test_write_file(dir + "/bg/bg.ssp", background_pack_file());
    test_write_file(dir + "/chars/char01.sch", character_file(data));
    // The three data files are written every time and their results are not checked; only a failed
    // music file makes this return false, and menu music is always 2 seconds long.
    if (data.menu_music && !write_music(dir + "/mus/menu.ogg", 2.0, why))
        return false;
    if (data.jingle && !write_music(dir + "/mus/start.ogg", data.jingle_seconds, why))
        return false;
    return true;
}
