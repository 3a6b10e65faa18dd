// character_build.cpp -- builds chars/char01.sch: the karateka's frames from assets/fighter/poses.txt,
// its moves from assets/fighter/moves.txt, its hit boxes from the drawn skeletons and its sounds.
// Ideal distances are worked out here from the boxes, so a step always scores in full at the
// distance where its striking hand or foot meets a standing opponent.
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "content.h"
#include "fighter/fighter.h"

namespace {

// Every pose frame goes into this one group; its index within the group is the order in which
// moves.txt first uses the pose, and steps name their picture by this group and index.
constexpr uint16_t POSE_GROUP = 10;

// The values of frame_of_pose index drawings and pose_names in step, and the same number is the
// frame's index within POSE_GROUP.
struct Built {
    CharacterSource character;
    std::map<std::string, int> frame_of_pose;
    std::vector<PoseDrawing> drawings;
    std::vector<std::string> pose_names;
};

// The class value sits in bits 0x10 to 0x70 of a step's flags, the bits the preview prints with a
// 0x70 mask; any other word ends the build.
uint32_t class_bits(const SourceLine& line, const std::string& name)
{
    if (name == "high")
        return 0x10;
    if (name == "middle")
        return 0x20;
    if (name == "low")
        return 0x30;
    if (name == "sweep")
        return 0x40;
    source_fail(line, "attack class is one of high, middle, low, sweep, not \"" + name + "\"");
}

// Splits on commas and skips empty words, so "input,,turn" and a trailing comma are accepted. For
// "input,turn" the first pass reads "input" and sets start to 6; the second finds no comma, reads
// "turn" and breaks.
uint32_t step_flags(const SourceLine& line, const std::string& list)
{
    uint32_t flags = 0;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        std::string word = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        if (word == "input")
            flags |= STEP_ACCEPTS_INPUT;
        else if (word == "hold")
            flags |= STEP_HOLD;
        else if (word == "turn")
            flags |= STEP_TURN;
        else if (!word.empty())
            source_fail(line, "step flag is one of input, hold, turn, not \"" + word + "\"");
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return flags;
}

// Full-score distance: the anchors' distance at which the attack box sits 3 pixels inside the
// far edge of the standing opponent's body box it meets (a box behind the attacker meets an
// opponent standing behind it, facing it).
int ideal_distance(const HitBox& attack, const std::vector<HitBox>& standing)
{
    // The box counts as behind the attacker when its centre lies left of the anchor: x1 = -20 and
    // x2 = -10 sum to -30.
    bool behind = attack.x1 + attack.x2 < 0;
    int best = -1;
    for (const HitBox& body : standing) {
        // Only body boxes that share at least one row with the attack box can be met; if none
        // does, -1 is returned.
        if (attack.y1 > body.y2 || attack.y2 < body.y1)
            continue;
        // With the opponent's anchor at distance d, a body box spans d - x2 to d - x1. At d =
        // reach the body's near edge just touches the attack's far edge, and reach - 3 sinks it 3
        // pixels in; at d = nearest the body's far edge meets the attack's near edge. The larger
        // of the two keeps the boxes overlapping. Example: attack 20..30 and body -8..8 give reach
        // 38 and nearest 12, so 35, where the body spans 27..43.
        int reach = behind ? body.x2 - attack.x1 : attack.x2 + body.x2;
        int nearest = behind ? body.x1 - attack.x2 : attack.x1 + body.x1;
        best = std::max(best, std::max(reach - 3, nearest));
    }
    return best;
}

// Chooses which of the drawn boxes the step can be hit on; "full" gives head, trunk and legs in
// that order.
std::vector<HitBox> body_of(const PoseDrawing& drawing, const std::string& kind, const SourceLine& line)
{
    if (kind == "full")
        return drawing.body;
    if (kind == "nohead")
        return {drawing.trunk, drawing.legs};
    if (kind == "head")
        return {drawing.head};
    if (kind == "none")
        return {};
    source_fail(line, "body is one of full, nohead, head, none, not \"" + kind + "\"");
}

}  // namespace

std::vector<uint8_t> character_build(const std::string& source_dir, const std::string& preview_dir)
{
    // The library is cached per path, so the pointer stays valid for the rest of the run.
    PoseLibrary* poses = poses_load(source_dir + "/fighter/poses.txt");
    Built built;
    CharacterSource& ch = built.character;
    ch.pack.palette = fighter_palette(false);

    // Draws each pose once. A repeated pose returns its earlier frame; a new one is drawn, named
    // and added as a pack frame whose index is its position in drawings.
    auto frame_for = [&](const std::string& pose, const SourceLine& line) {
        auto it = built.frame_of_pose.find(pose);
        if (it != built.frame_of_pose.end())
            return it->second;
        int index = static_cast<int>(built.drawings.size());
        built.drawings.push_back(pose_draw(poses, pose, line));
        built.pose_names.push_back(pose);
        built.frame_of_pose[pose] = index;
        ch.pack.frames.push_back(frame_from_image(POSE_GROUP, static_cast<uint16_t>(index),
                                                  built.drawings.back().image));
        return index;
    };

    // Ideal distances need the standing body, which comes from the first step of MOVE_STANCE and
    // may appear after the strike in the file, so strikes are kept and resolved once the whole
    // file is read. They hold indices, not pointers, because ch.moves and each steps vector keep
    // growing and may reallocate.
    struct PendingStrike {
        size_t move, step;
        HitBox box;  // in anchor coordinates, with the move's rise and fall so far added in
    };
    std::vector<PendingStrike> strikes;
    std::vector<HitBox> standing;

    std::string moves_path = source_dir + "/fighter/moves.txt";
    // Per-move state that the following step lines read; every move line resets it. The pointer is
    // retaken after each push onto ch.moves, so no stale address is used.
    MoveSource* move = nullptr;
    uint32_t move_class = 0;
    int move_score = 0;
    int hit_sound = -1;
    int move_rise = 0;
    for (const SourceLine& line : source_read_lines(moves_path)) {
        if (line.words[0] == "move") {
            if (line.words.size() < 2)
                source_fail(line, "expected: move ID key=value...");
            auto pairs = source_pairs(line, 2);
            ch.moves.push_back({});
            move = &ch.moves.back();
            move->id = static_cast<uint16_t>(std::atoi(line.words[1].c_str()));
            // Compares addresses to skip the move just added, then fails on any earlier move with
            // the same id.
            for (const MoveSource& other : ch.moves)
                if (&other != move && other.id == move->id)
                    source_fail(line, "move " + line.words[1] + " is defined twice");
            move->stance = static_cast<uint8_t>(source_number(line, pairs, "stance", 0));
            // A loop of -1 means the move has no loop step; the preview then holds its first step
            // instead.
            move->loop_step = static_cast<int16_t>(source_number(line, pairs, "loop", -1));
            move->trigger = static_cast<uint16_t>(source_number(line, pairs, "trigger", 0));
            move_rise = 0;
            // A move without a class leaves its steps unclassed, and any striking step on it fails
            // further down.
            move_class = pairs.count("class") ? class_bits(line, pairs["class"]) : 0;
            move_score = static_cast<int>(source_number(line, pairs, "score", 0));
            hit_sound = -1;
            if (pairs.count("hit")) {
                hit_sound = sound_effect_key(pairs["hit"]);
                if (hit_sound < 0)
                    source_fail(line, "no sound effect named \"" + pairs["hit"] + "\"");
            }
            continue;
        }
        // Any line other than a move line must be a step, and a step before the first move line
        // fails.
        if (line.words[0] != "step" || line.words.size() < 2 || !move)
            source_fail(line, "expected: step POSE key=value... after a move line");
        auto pairs = source_pairs(line, 2);
        StepSource step;
        int frame = frame_for(line.words[1], line);
        const PoseDrawing& drawing = built.drawings[frame];
        step.frame_group = POSE_GROUP;
        step.frame_index = static_cast<uint16_t>(frame);
        step.duration = static_cast<int16_t>(source_number(line, pairs, "dur", 6));
        step.dx = static_cast<int16_t>(source_number(line, pairs, "dx", 0));
        step.dy = static_cast<int16_t>(source_number(line, pairs, "dy", 0));
        // The rise adds up dy over the move's steps so far, this one included. With dy -4 and then
        // -6, a strike on the second step is measured 10 pixels higher, which is where a jumping
        // attack actually is.
        move_rise += step.dy;
        step.stance = static_cast<uint8_t>(source_number(line, pairs, "stance", move->stance));
        step.flags = pairs.count("flags") ? step_flags(line, pairs["flags"]) : 0;
        // A "rest" key with any value keeps the move's class off this step.
        if (!pairs.count("rest"))
            step.flags |= move_class;
        step.body_boxes = body_of(drawing, pairs.count("body") ? pairs["body"] : "full", line);
        if (pairs.count("sound")) {
            int key = sound_effect_key(pairs["sound"]);
            if (key < 0)
                source_fail(line, "no sound effect named \"" + pairs["sound"] + "\"");
            // Group 0 is the effect bank that sound_effects_build makes, indexed by the effect
            // key.
            step.sound_group = 0;
            step.sound_index = static_cast<uint16_t>(key);
        }
        if (pairs.count("strike")) {
            auto striker = drawing.strikers.find(pairs["strike"]);
            if (striker == drawing.strikers.end())
                source_fail(line, "strike is one of hand_n, hand_f, foot_n, foot_f");
            if (!move_class)
                source_fail(line, "a striking step needs a class on its move");
            step.attack_boxes = {striker->second};
            step.score_value = static_cast<int16_t>(move_score);
            if (hit_sound >= 0) {
                step.hit_sound_group = 0;
                step.hit_sound_index = static_cast<uint16_t>(hit_sound);
            }
            // The lifted copy is used only to find the ideal distance; the step stores the striker
            // box as drawn.
            HitBox lifted = striker->second;
            lifted.y1 = static_cast<int16_t>(lifted.y1 + move_rise);
            lifted.y2 = static_cast<int16_t>(lifted.y2 + move_rise);
            // The step index is steps.size() before the push below, so it is the index this step
            // is about to receive.
            strikes.push_back({ch.moves.size() - 1, move->steps.size(), lifted});
        }
        // The standing body is taken from the first step of MOVE_STANCE. Without that move it
        // stays empty, and every strike then fails the check below.
        if (move->id == MOVE_STANCE && move->steps.empty())
            standing = step.body_boxes;
        move->steps.push_back(step);
    }

    for (const PendingStrike& strike : strikes) {
        StepSource& step = ch.moves[strike.move].steps[strike.step];
        int ideal = ideal_distance(strike.box, standing);
        // Ends the build, because a strike that can meet no standing box has no distance at which
        // it scores.
        if (ideal < 0) {
            std::fprintf(stderr, "%s: move %d step %zu strikes at a height no standing opponent has\n",
                         moves_path.c_str(), ch.moves[strike.move].id, strike.step);
            std::exit(1);
        }
        step.ideal_distance = static_cast<int16_t>(ideal);
    }

    // Fighter 2 wears another gi: the alternate palette, carried by a one-pixel frame.
    PackFrameSource alternate;
    // One transparent pixel in ALT_PALETTE_GROUP whose only purpose is to carry the second
    // palette.
    alternate.group = ALT_PALETTE_GROUP;
    alternate.index = 1;
    alternate.width = 1;
    alternate.height = 1;
    alternate.pixels = {0};
    alternate.own_palette = true;
    alternate.palette = fighter_palette(true);
    ch.pack.frames.push_back(alternate);

    ch.sounds = sound_effects_build();

    if (!preview_dir.empty()) {
        // Every pose on one sheet, eight to a row, anchors on a floor line.
        constexpr int CELL_W = 110, CELL_H = 120, PER_ROW = 8;
        IndexedImage sheet;
        // Rounds up, so 17 poses need (17 + 7) / 8 = 3 rows.
        int rows = static_cast<int>(built.drawings.size() + PER_ROW - 1) / PER_ROW;
        sheet.width = CELL_W * PER_ROW;
        sheet.height = CELL_H * rows;
        sheet.pixels.assign(static_cast<size_t>(sheet.width) * sheet.height, 0);
        Palette palette = ch.pack.palette;
        // Only the preview copy of the palette gets index 255, which draws the floor lines.
        palette_set(palette, 255, 90, 110, 80);
        for (size_t i = 0; i < built.drawings.size(); i++) {
            const IndexedImage& image = built.drawings[i].image;
            // Each pose's anchor sits 50 pixels into its cell and 110 pixels down, leaving 10 rows
            // below it for the floor.
            int ax = static_cast<int>(i % PER_ROW) * CELL_W + 50, ay = static_cast<int>(i / PER_ROW) * CELL_H + 110;
            // A 100-pixel floor line runs one row under the anchor, with a one-pixel tick under
            // the anchor itself.
            for (int x = ax - 45; x < ax + 55; x++)
                sheet.pixels[static_cast<size_t>(ay + 1) * sheet.width + x] = 255;
            sheet.pixels[static_cast<size_t>(ay + 2) * sheet.width + ax] = 255;
            for (int y = 0; y < image.height; y++)
                for (int x = 0; x < image.width; x++) {
                    // Places the image so its hot spot lands on the anchor, clips it to the sheet
                    // and skips index 0, so the floor shows through.
                    int sx = ax - image.hot_x + x, sy = ay - image.hot_y + y;
                    uint8_t v = image.pixels[static_cast<size_t>(y) * image.width + x];
                    if (v && sx >= 0 && sy >= 0 && sx < sheet.width && sy < sheet.height)
                        sheet.pixels[static_cast<size_t>(sy) * sheet.width + sx] = v;
                }
            std::printf("pose %2zu %s\n", i, built.pose_names[i].c_str());
        }
        preview_write(preview_dir + "/poses.png", sheet, palette, 2, {0.55f, 0.6f, 0.5f});
        // The step a move rests in, which is its loop step if it has one and otherwise its first.
        // An unknown id falls back to the first step of the first move.
        auto held = [&](int id) -> const StepSource& {
            for (const MoveSource& m : ch.moves)
                if (m.id == id)
                    return m.steps[m.loop_step >= 0 ? m.loop_step : 0];
            return ch.moves[0].steps[0];
        };
        // How each strike fares against the guards and the crouch, at its ideal distance.
        auto meets = [](const HitBox& a, int rise, const std::vector<HitBox>& bodies, int ideal) {
            // Uses the same placement as ideal_distance: with ideal 35, a body box -8..8 spans
            // 27..43. Here the whole rectangle is tested, with the rise added to the attack's
            // rows.
            bool behind = a.x1 + a.x2 < 0;
            for (const HitBox& b : bodies) {
                int bl = behind ? -ideal + b.x1 : ideal - b.x2, br = behind ? -ideal + b.x2 : ideal - b.x1;
                if (a.x1 <= br && a.x2 >= bl && a.y1 + rise <= b.y2 && a.y2 + rise >= b.y1)
                    return true;
            }
            return false;
        };
        for (const MoveSource& m : ch.moves) {
            // Adds up dy again, as move_rise did during parsing, so each strike is checked at the
            // height it is performed.
            int rise = 0;
            for (size_t i = 0; i < m.steps.size(); i++) {
                const StepSource& st = m.steps[i];
                rise += st.dy;
                if (st.attack_boxes.empty())
                    continue;
                const HitBox& a = st.attack_boxes[0];
                std::printf("move %4d step %zu ideal %3d score %3d class %02x box %d,%d..%d,%d rise %d:"
                            " stand %d guard30 %d guard31 %d crouch %d\n",
                            m.id, i, st.ideal_distance, st.score_value, st.flags & 0x70, a.x1, a.y1, a.x2, a.y2,
                            rise, meets(a, rise, held(0).body_boxes, st.ideal_distance),
                            meets(a, rise, held(30).body_boxes, st.ideal_distance),
                            meets(a, rise, held(31).body_boxes, st.ideal_distance),
                            meets(a, rise, held(11).body_boxes, st.ideal_distance));
            }
        }
        for (const SoundSource& sound : ch.sounds) {
            std::string path = preview_dir + "/sound" + std::to_string(sound.index) + ".wav";
            // A sound file that cannot be opened is skipped without a message.
            if (FILE* file = std::fopen(path.c_str(), "wb")) {
                std::fwrite(sound.data.data(), 1, sound.data.size(), file);
                std::fclose(file);
            }
        }
        for (int id : {0, 11, 30, 31}) {
            std::printf("body of %d:", id);
            for (const HitBox& b : held(id).body_boxes)
                std::printf(" %d,%d..%d,%d", b.x1, b.y1, b.x2, b.y2);
            std::printf("\n");
        }
    }
    // Every move, frame and sound is complete and every ideal distance is filled in before the
    // character is written out.
    return character_write(ch);
}
