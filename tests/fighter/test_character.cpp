// test_character.cpp -- builds the fighter tests' small characters straight into record tables.
#include "test_character.h"

#include <algorithm>
#include <cstdlib>

#include "data/record_table.h"

namespace {

constexpr uint16_t SOUND_GROUPS = 3;
constexpr uint16_t SOUND_INDEXES = 2;

}  // namespace

// The handle is plain arithmetic, 0x10000 + group * 0x100 + index * 0x10, so group 2 index 1 gives
// 0x10210. Each group below 256 with each index below 16 gets its own value.
FSOUND_SAMPLE* test_sample(uint16_t group, uint16_t index)
{
    // Distinct, aligned, never dereferenced.
    return reinterpret_cast<FSOUND_SAMPLE*>(static_cast<uintptr_t>(0x10000 + group * 0x100 + index * 0x10));
}

TestFighter::TestFighter(const std::vector<MoveSpec>& given)
{
    // The list is copied so the missing fixed moves can be appended without touching the caller's
    // vector.
    std::vector<MoveSpec> moves = given;
    // Fixed moves are only added when absent. Because they are appended, they come after the given
    // moves in the table.
    for (int32_t id : FIXED_MOVE_IDS) {
        bool present = std::any_of(moves.begin(), moves.end(), [&](const MoveSpec& m) { return m.id == id; });
        if (!present) {
            StepSpec step;
            step.stance = id == MOVE_CROUCH ? 1 : 0;
            step.flags = STEP_ACCEPTS_INPUT;
            // The aggregate fills id, steps, loop_step, stance and trigger in that order, so
            // loop_step, move stance and trigger are all 0 here.
            moves.push_back({static_cast<uint16_t>(id), {step}, 0, 0, 0});
        }
    }

    // Both the data block and the table itself go into blocks, which the destructor hands to
    // std::free.
    auto track = [&](RecordTable* table) {
        blocks.push_back(table->data);
        blocks.push_back(table);
        return table;
    };
    // An empty box list gives a null table rather than a table with zero rows.
    auto boxes = [&](const std::vector<HitBox>& list) -> RecordTable* {
        if (list.empty())
            return nullptr;
        RecordTable* table = track(table_create(static_cast<int32_t>(list.size()), sizeof(HitBox)));
        for (size_t i = 0; i < list.size(); i++)
            *table_get<HitBox>(table, static_cast<int32_t>(i)) = list[i];
        return table;
    };

    // Each step gets exactly one frame. Moves of 3 and 1 steps give frame_count 4.
    int32_t frame_count = 0;
    for (const MoveSpec& m : moves)
        frame_count += static_cast<int32_t>(m.steps.size());
    f.pack.frames = track(table_create(frame_count, sizeof(SpriteFrame)));
    // There is one pixel byte per frame, and each 1x1 frame points at its own byte in this buffer.
    uint8_t* pixels = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(frame_count)));
    blocks.push_back(pixels);

    f.moves = track(table_create(static_cast<int32_t>(moves.size()), sizeof(Move)));
    int32_t frame_pos = 0;
    for (size_t mi = 0; mi < moves.size(); mi++) {
        const MoveSpec& described = moves[mi];
        Move* move = table_get<Move>(f.moves, static_cast<int32_t>(mi));
        *move = Move{described.id, described.loop_step, nullptr, described.stance, described.trigger};
        move->steps = track(table_create(static_cast<int32_t>(described.steps.size()), sizeof(MoveStep)));
        for (size_t si = 0; si < described.steps.size(); si++) {
            const StepSpec& s = described.steps[si];
            // Frame key (move position, step position): unique in the pack.
            uint16_t group = static_cast<uint16_t>(mi);
            uint16_t index = static_cast<uint16_t>(si);
            // frame_pos walks the frames in the same move-then-step order as the nested loops, so
            // frame and step stay paired.
            pixels[frame_pos] = 1;
            *table_get<SpriteFrame>(f.pack.frames, frame_pos) =
                SpriteFrame{group, index, 1, 1, 0, 0, 1, &pixels[frame_pos], f.pack.palette, &f.pack.colour_map};
            frame_pos++;
            *table_get<MoveStep>(move->steps, static_cast<int32_t>(si)) =
                MoveStep{group,        index,        s.dx,          s.dy,
                         s.duration,   s.draw_flags, boxes(s.attack_boxes), boxes(s.body_boxes),
                         s.stance,     s.flags,      s.ideal_distance,      s.score_value,
                         s.sound_group, s.sound_index, s.hit_sound_group,   s.hit_sound_index};
        }
    }

    // The bank has 3 x 2 = 6 entries. Groups start at 1 and indexes at 0, so group 2 index 1 lands
    // at pos 3.
    f.sounds = track(table_create(SOUND_GROUPS * SOUND_INDEXES, sizeof(SoundEntry)));
    int32_t pos = 0;
    for (uint16_t g = 1; g <= SOUND_GROUPS; g++)
        for (uint16_t i = 0; i < SOUND_INDEXES; i++)
            *table_get<SoundEntry>(f.sounds, pos++) = SoundEntry{g, i, test_sample(g, i)};

    f.step_channel = 1;
    f.hit_channel = 2;
    f.points = 4;
    f.score = 0;
    f.x = 100;
    f.y = GROUND_Y;
    f.facing = 0;
    // Move ids are unsigned 16-bit, so -1 matches no built move before the switch to MOVE_STANCE.
    f.move_id = -1;
    fighter_set_move(&f, MOVE_STANCE);
}

// Every table, table data and the pixel buffer were tracked, so this frees them all. Copying is
// deleted so no two owners free the same blocks.
TestFighter::~TestFighter()
{
    for (void* block : blocks)
        std::free(block);
}

// The id must be present in f.moves, and step_index must lie within that move's steps.
MoveStep* TestFighter::step_of(uint16_t move_id, int32_t step_index)
{
    const Move* move = table_get<Move>(f.moves, table_find_id(f.moves, move_id));
    return table_get<MoveStep>(move->steps, step_index);
}

void TestFighter::place(int32_t move_id, int32_t step_index)
{
    // This writes the move and step directly, bypassing fighter_set_move. fighter_resolve then
    // derives the rest from them.
    f.move_id = move_id;
    f.step_index = step_index;
    fighter_resolve(&f);
}
