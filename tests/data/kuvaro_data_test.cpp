// kuvaro_data_test.cpp -- kuvaro-data dump and check, run as the program content makers run.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>

#include <nlohmann/json.hpp>

#include "data_fixtures.h"
#include "test_support.h"

namespace {

// status is the tool's exit code. It is -1 when the pipe cannot be opened or when the process does
// not exit normally, so a crash can never pass as 0 or 1.
struct ToolRun {
    int status;
    std::string out;
};

// Runs kuvaro-data with stdout captured (stderr to a file next to it).
ToolRun run_tool(const std::string& args, const std::string& err_path)
{
    // The command runs through the shell. Only stdout comes back through the pipe; stderr goes to
    // err_path, so tests can compare the error sentence separately from the output.
    std::string command = std::string(KUVARO_BIN_DIR) + "/kuvaro-data " + args + " 2>" + err_path;
    ToolRun run{-1, {}};
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    char buffer[4096];
    size_t got;
    // Reads until end of file in 4096-byte pieces. A tool that prints nothing leaves out empty.
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        run.out.append(buffer, got);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// The dump read back as JSON; a document that does not parse fails the test with the text.
nlohmann::json parse_dump(const std::string& text)
{
    // With exceptions turned off, text that is not JSON gives a discarded value instead of
    // throwing. The test then reports it and goes on.
    nlohmann::json dump = nlohmann::json::parse(text, nullptr, false);
    EXPECT_FALSE(dump.is_discarded()) << "not JSON:\n" << text;
    return dump;
}

TEST(KuvaroDataDump, PackShowsSharingAndPalettes)
{
    std::string dir = test_scratch_dir();
    test_write_file(dir + "/p.ssp", pack_write(fixture_pack()));
    ToolRun run = run_tool("dump " + dir + "/p.ssp", dir + "/err.txt");
    ASSERT_EQ(run.status, 0) << test_read_text(dir + "/err.txt");
    const nlohmann::json dump = parse_dump(run.out);
    ASSERT_TRUE(dump.is_object());
    // The pack palette is fixture_palette(1), whose first bytes 1, 8, 15, 22 print as 01080f16.
    EXPECT_TRUE(dump["palette"].get<std::string>().starts_with("01080f16"));
    const nlohmann::json& frames = dump["frames"];
    ASSERT_EQ(frames.size(), 5u);
    // Frame 0 owns its pixels and uses the pack palette; frame 2 has a palette of its own; frame 3
    // is frame 0's pixels under its own size and hot spot.
    struct Expected {
        size_t position;
        int group, index, width, height, hot_x, hot_y, uses_pack_palette, pixels_of;
        nlohmann::json palette_of;
    };
    // Frame 0 is 5x4 with hot spot (2, -4). Frame 2 is 3x3 with (1, -3), and its palette_of is its
    // own position 2 because it carries a private palette. Frame 3 is 4x2 with (2, -2), and its
    // pixels_of is 0.
    const Expected expected[] = {
        {0, 0, 0, 5, 4, 2, -4, 1, 0, "pack"},
        {2, 1, 0, 3, 3, 1, -3, 0, 2, 2},
        {3, 1, 1, 4, 2, 2, -2, 1, 0, "pack"},
    };
    for (const Expected& want : expected) {
        const nlohmann::json& frame = frames[want.position];
        SCOPED_TRACE("frame " + std::to_string(want.position) + ": " + frame.dump());
        EXPECT_EQ(frame["group"], want.group);
        EXPECT_EQ(frame["index"], want.index);
        EXPECT_EQ(frame["width"], want.width);
        EXPECT_EQ(frame["height"], want.height);
        EXPECT_EQ(frame["hot_x"], want.hot_x);
        EXPECT_EQ(frame["hot_y"], want.hot_y);
        EXPECT_EQ(frame["uses_pack_palette"], want.uses_pack_palette);
        EXPECT_EQ(frame["pixels_of"], want.pixels_of);
        EXPECT_EQ(frame["palette_of"], want.palette_of);
    }
    // The shared frame shows the pixels it draws: the first 4x2 of frame 0's.
    const std::string own = frames[0]["pixels"], shared = frames[3]["pixels"];
    // fixture_frame with seed 3 starts C5 00 00 03: i = 0 is a multiple of 5, and i = 3 gives (3 /
    // 3) * 3.
    EXPECT_TRUE(own.starts_with("c5000003")) << own;
    // The shared frame shows 4 * 2 = 8 pixels, which is 16 hex characters taken from the start of
    // frame 0's pixels.
    EXPECT_EQ(shared, own.substr(0, 2 * 4 * 2));
}

TEST(KuvaroDataDump, CharacterShowsMovesBoxesAndSampleSizes)
{
    std::string dir = test_scratch_dir();
    test_write_file(dir + "/c.sch", character_write(fixture_character()));
    ToolRun run = run_tool("dump " + dir + "/c.sch", dir + "/err.txt");
    ASSERT_EQ(run.status, 0) << test_read_text(dir + "/err.txt");
    const nlohmann::json dump = parse_dump(run.out);
    ASSERT_TRUE(dump.is_object());
    EXPECT_EQ(dump["pack"]["frames"].size(), 5u);

    const nlohmann::json& moves = dump["moves"];
    // All the fixed moves plus the punch. The punch was pushed last, so it is the last entry.
    ASSERT_EQ(moves.size(), std::size(FIXED_MOVE_IDS) + 1);
    const nlohmann::json& punch = moves.back();
    EXPECT_EQ(punch["id"], 40);
    EXPECT_EQ(punch["loop_step"], 1);
    EXPECT_EQ(punch["trigger"], 17);
    ASSERT_EQ(punch["steps"].size(), 3u);
    // Fields the fixture never sets appear with the writer's values, for example a hit_sound_group
    // of 65535. The test pins those values down so that a change to them shows up here.
    EXPECT_EQ(punch["steps"][1], nlohmann::json::parse(R"({
        "frame_group": 0, "frame_index": 1, "dx": 15, "dy": -4, "duration": -1, "draw_flags": 32769,
        "stance": 0, "flags": 1, "ideal_distance": 0, "score_value": 0, "sound_group": 1,
        "sound_index": 2, "hit_sound_group": 65535, "hit_sound_index": 0,
        "attack_boxes": [[-13, -36, 5, -16]], "body_boxes": [[-5, -60, 5, 0], [-8, -30, 8, -10]]})"));
    EXPECT_EQ(punch["steps"][2]["attack_boxes"], nlohmann::json::parse("[[1, 2, 3, 4]]"));
    EXPECT_TRUE(punch["steps"][2]["body_boxes"].is_null());
    // Every move except the last (the punch) is a fixed move with one step.
    for (size_t m = 0; m + 1 < moves.size(); m++)
        EXPECT_EQ(moves[m]["steps"].size(), 1u) << moves[m].dump();

    // size is the byte count of each sample: 5 and 3 in the fixture.
    EXPECT_EQ(dump["sounds"], nlohmann::json::parse(R"([{"group": 1, "index": 2, "size": 5},
                                                        {"group": 2, "index": 1, "size": 3}])"));
}

TEST(KuvaroDataDump, SmallCharacterWithoutFixedMovesStillDumps)
{
    std::string dir = test_scratch_dir();
    // There is no pack and no fixed moves, and the one move has no steps. The dump must still
    // succeed and show loop_step -1 for the move.
    CharacterSource source;
    MoveSource move;
    move.id = 9;
    source.moves.push_back(move);
    test_write_file(dir + "/c.sch", character_write(source));
    ToolRun run = run_tool("dump " + dir + "/c.sch", dir + "/err.txt");
    EXPECT_EQ(run.status, 0) << test_read_text(dir + "/err.txt");
    EXPECT_NE(run.out.find("{\"id\": 9, \"loop_step\": -1, \"stance\": 0, \"trigger\": 0, \"steps\": []}"),
              std::string::npos);
}

TEST(KuvaroDataDump, RefusedFileGivesTheSentenceAndStatusOne)
{
    std::string dir = test_scratch_dir();
    std::vector<uint8_t> bytes = character_write(fixture_character());
    // Cutting the file at 900 bytes leaves the pack's 5 frames without their data. The tool prints
    // nothing on stdout, returns status 1, and puts one sentence on stderr that names the pack's
    // offset (byte 75).
    bytes.resize(900);
    test_write_file(dir + "/c.sch", bytes);
    ToolRun run = run_tool("dump " + dir + "/c.sch", dir + "/err.txt");
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(test_read_text(dir + "/err.txt"),
              dir + "/c.sch: the sprite pack at byte 75 declares 5 frames, but the file ends at byte 900\n");
}

// Width and height from a PNG's header.
std::pair<uint32_t, uint32_t> png_size(const std::vector<uint8_t>& png)
{
    // A PNG begins with an 8-byte signature, then the IHDR chunk's 4-byte length and 4-byte type.
    // Width and height follow as big-endian 32-bit values at bytes 16 and 20. Anything shorter
    // than 24 bytes gives (0, 0).
    auto be32 = [&](size_t at) {
        return static_cast<uint32_t>(png[at] << 24 | png[at + 1] << 16 | png[at + 2] << 8 | png[at + 3]);
    };
    return png.size() >= 24 ? std::pair{be32(16), be32(20)} : std::pair{0u, 0u};
}

TEST(KuvaroDataSheet, CountsBeyondASanePictureGetASentenceNotACrash)
{
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::string sentence;  // after the file's path
    };
    std::vector<Case> cases;
    {
        // 65,535 moves of no steps in a file of a few kilobytes: with a stored move length of 0 every
        // move is the same record, which also serves as the (empty) sound bank's header.
        ByteBuilder b;
        // The move table header is 9 bytes, then the move count 65535, a header length of 17, a
        // stored move length of 0 and a step length of 51. A move length of 0 means the reader
        // never advances from one move to the next.
        b.raw(header_and_pack()).zeros(9).u16(65535).u16(17).u16(0).u16(51);
        // The move is id 9 with 0 steps and loop step -1. After its first 9 bytes come a 0, a 15
        // and an 8, which the sound bank reads as its count, header length and entry length, the
        // same values as the written empty bank.
        b.u16(9).u16(0).u16(0xFFFF).u8(0).u16(0).u16(0).u16(15).u16(8).zeros(40);
        // Each move row is 132 pixels high, and a 1-step row is a 34-column label plus 100
        // columns. So 65535 moves make 134 x 8650620, far past 32767 pixels a side.
        cases.push_back({"65535_empty_moves", b.bytes,
                         ": the sheet of 65535 moves, the longest of 1 step, would be 134 x 8650620 pixels; "
                         "kuvaro-data sheet draws at most 32767 pixels a side and 67108864 pixels in all\n"});
    }
    {
        ByteBuilder b;
        b.raw(header_and_pack()).zeros(9).u16(1).u16(17).u16(55).u16(51);
        // The move record is 2 + 2 + 2 + 1 + 2 + 46 = 55 bytes, matching the stored move length,
        // and it declares 65535 steps. Each step that follows is 51 zero bytes.
        b.u16(9).u16(65535).u16(0xFFFF).u8(0).u16(0).zeros(46);
        for (int s = 0; s < 65535; s++)
            b.zeros(51);
        b.zeros(9).u16(0).u16(15).u16(8);
        // 34 + 65535 * 100 = 6553534 columns wide. The width alone breaks the 32767 limit, even
        // though the height is only one row of 132.
        cases.push_back({"one_move_of_65535_steps", b.bytes,
                         ": the sheet of 1 move, the longest of 65535 steps, would be 6553534 x 132 pixels; "
                         "kuvaro-data sheet draws at most 32767 pixels a side and 67108864 pixels in all\n"});
    }
    {
        CharacterSource source;
        source.pack = fixture_pack();
        cases.push_back({"no_moves", character_write(source),
                         ": the move table holds no moves, so there is no sheet to draw\n"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = test_scratch_dir();
        test_write_file(dir + "/c.sch", c.bytes);
        ToolRun run = run_tool("sheet " + dir + "/c.sch " + dir + "/out.png", dir + "/err.txt");
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(test_read_text(dir + "/err.txt"), dir + "/c.sch" + c.sentence);
        // A refused sheet must leave no PNG behind, not even a partly written one.
        EXPECT_FALSE(std::filesystem::exists(dir + "/out.png"));
    }
}

TEST(KuvaroDataSheet, OneRowPerMoveAndOneCellPerStep)
{
    std::string dir = test_scratch_dir();
    test_write_file(dir + "/c.sch", character_write(fixture_character()));
    ToolRun run = run_tool("sheet " + dir + "/c.sch " + dir + "/out.png", dir + "/err.txt");
    ASSERT_EQ(run.status, 0) << test_read_text(dir + "/err.txt");
    // 17 moves of 132 rows; the longest move has 3 steps of 100 columns after a 34-column label.
    EXPECT_EQ(png_size(test_read_file(dir + "/out.png")), (std::pair<uint32_t, uint32_t>{334, 17 * 132}));
}

// A data folder the game can start with.
void write_good_folder(const std::string& dir)
{
    namespace fs = std::filesystem;
    // Builds a folder with everything the check looks for: a font pack, a background pack, one
    // character and two music files.
    for (const char* sub : {"fnt", "bg", "chars", "mus"})
        fs::create_directories(dir + "/" + sub);
    PackSource font;
    font.frames.push_back(fixture_frame(0, 65, 4, 4, 1));
    test_write_file(dir + "/fnt/fnt5.ssp", pack_write(font));
    PackSource background;
    // These are the background frames the check wants. The check tests report frame (1, r) as
    // round background r, so (1, 0) to (1, 2) are three rounds.
    for (auto [group, index] : {std::pair{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 0}, {2, 1}})
        background.frames.push_back(
            fixture_frame(static_cast<uint16_t>(group), static_cast<uint16_t>(index), 3, 3, 2));
    test_write_file(dir + "/bg/bg.ssp", pack_write(background));
    test_write_file(dir + "/chars/char01.sch", character_write(fixture_character()));
    // The music files hold only four bytes. The check needs them to exist and not be empty; it is
    // not shown decoding them.
    test_write_text(dir + "/mus/menu.ogg", "OggS");
    test_write_text(dir + "/mus/start.ogg", "OggS");
}

TEST(KuvaroDataCheck, GoodFolderCanStart)
{
    std::string dir = test_scratch_dir();
    write_good_folder(dir);
    ToolRun run = run_tool("check " + dir, dir + "/err.txt");
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out, dir + ": the game can start\n");
}

TEST(KuvaroDataCheck, EveryProblemOnItsOwnLine)
{
    std::string dir = test_scratch_dir();
    write_good_folder(dir);
    std::filesystem::remove(dir + "/mus/start.ogg");
    std::filesystem::remove(dir + "/fnt/fnt5.ssp");
    PackSource background;
    background.frames.push_back(fixture_frame(0, 0, 3, 3, 2));
    test_write_file(dir + "/bg/bg.ssp", pack_write(background));
    CharacterSource character = fixture_character();
    // Removes the first fixed move, which the check reports as move 0.
    character.moves.erase(character.moves.begin());
    test_write_file(dir + "/chars/char01.sch", character_write(character));
    ToolRun run = run_tool("check " + dir, dir + "/err.txt");
    EXPECT_EQ(run.status, 1);
    // Each problem is one line, in the order font, background, character. The lost music is only a
    // note, but the status is still 1 because of the other three problems.
    EXPECT_EQ(run.out,
              "fnt/fnt5.ssp: cannot be opened (No such file or directory)\n"
              "bg/bg.ssp: the sprite pack has no frame (1, 0), round background 0\n"
              "chars/char01.sch: the move table has no move 0, which the game starts by number\n"
              "note: mus/start.ogg: cannot be opened (No such file or directory); the game plays without this "
              "music\n");
}

// Each case changes one thing in a good folder. The result must still be status 0, with a note
// printed before the start line.
TEST(KuvaroDataCheck, WhatOnlyCostsMusicOrColoursIsANoteAndTheGameCanStart)
{
    namespace fs = std::filesystem;
    struct Case {
        const char* name;
        void (*change)(const std::string& dir);
        std::string note;
    };
    const Case cases[] = {
        {"no_menu_music", [](const std::string& dir) { fs::remove(dir + "/mus/menu.ogg"); },
         "note: mus/menu.ogg: cannot be opened (No such file or directory); the game plays without this music\n"},
        {"empty_jingle", [](const std::string& dir) { test_write_text(dir + "/mus/start.ogg", ""); },
         "note: mus/start.ogg: is empty; the game plays without this music\n"},
        {"second_fighter_on_the_pack_palette",
         [](const std::string& dir) {
             CharacterSource character = fixture_character();
             // The last fixture frame is the (65000, 1) palette frame. Switching it to the pack
             // palette makes the second fighter's colours the same as the first's.
             character.pack.frames.back().own_palette = false;
             test_write_file(dir + "/chars/char01.sch", character_write(character));
         },
         "note: chars/char01.sch: frame (65000, 1), the second fighter's palette, uses the pack palette; the "
         "second fighter looks like the first\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string dir = test_scratch_dir();
        write_good_folder(dir);
        c.change(dir);
        ToolRun run = run_tool("check " + dir, dir + "/err.txt");
        EXPECT_EQ(run.status, 0) << run.out;
        EXPECT_EQ(run.out, c.note + dir + ": the game can start\n");
    }
}

}  // namespace
