// menu_scenario_test.cpp -- whole-game runs through the title and the menu: which key events end
// the title and choose a match, the dimmed menu picture, and the menu and jingle music when sound
// is off or a music file is missing.
#include <gtest/gtest.h>

#include "scenario_run.h"
#include "test_support.h"

namespace {

class MenuScenario : public testing::Test {
protected:
    void SetUp() override
    {
        if (!sim_available())
            GTEST_SKIP() << "kuvaro-sim is not built";
        dir = test_scratch_dir();
    }
    std::string dir;
};

int count_lines_with(const std::string& text, const std::string& needle)
{
    int count = 0;
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + 1))
        count++;
    return count;
}

struct MenuKeys {
    const char* name;
    std::vector<std::string> script;  // title and menu keys
    int players;                      // the match they should start
};

// ctest lists each case by its name.
void PrintTo(const MenuKeys& c, std::ostream* out)
{
    *out << c.name;
}

class MenuKeysScenario : public MenuScenario, public testing::WithParamInterface<MenuKeys> {};

// Fighter 2's keys reach it only in a two-player match: in a one-player match it is the computer's,
// whose controller leaves its input alone.
TEST_P(MenuKeysScenario, start_the_expected_match)
{
    const MenuKeys& c = GetParam();
    ASSERT_TRUE(scenario_write_data(dir, ScenarioData{}));
    SimOptions options;
    options.script = c.script;
    options.script.push_back("frame=5 down [6]");
    options.script.push_back("frame=10 down escape");
    options.max_ms = 3000;
    options.shots = {{1, "title.png"}, {2, "menu.png"}};
    SimRun run = sim_run(dir, options);

    ASSERT_EQ(run.round_ends.size(), 1u) << "no match was started\n" << run.output;
    bool fighter2_read_keys = false;
    for (const TraceLine& line : frames_of_kind(run, "round"))
        fighter2_read_keys = fighter2_read_keys || fighter_value(line, 2, "input") != 0;
    EXPECT_EQ(fighter2_read_keys ? 2 : 1, c.players);

    Image title = png_read(dir + "/title.png");
    Image menu = png_read(dir + "/menu.png");
    ASSERT_GT(title.width, 0);
    ASSERT_GT(menu.width, 0);
    EXPECT_TRUE(same_colour(title.play(10, 10), TITLE_COLOUR)) << colour_text(title.play(10, 10));
    EXPECT_TRUE(same_colour(menu.play(10, 10), MENU_COLOUR)) << colour_text(menu.play(10, 10));
    // The font has digits only: each entry shows its number at x 70.
    const struct {
        int y;
        const char* digit;
    } entries[] = {{100, "1"}, {115, "2"}, {130, "3"}, {145, "4"}};
    for (const auto& e : entries)
        EXPECT_EQ(read_digits(menu, 70, e.y, 1), e.digit) << "entry at y " << e.y;
}

INSTANTIATE_TEST_SUITE_P(
    TitleAndMenu, MenuKeysScenario,
    testing::Values(
        // Were the release to end the title, the menu would take the 2.
        MenuKeys{"title_ignores_a_key_release", {"ms=5 up 2", "ms=10 down 2", "ms=20 down 1"}, 1},
        // Were Escape ignored by the title, the 1 would end it and no match would start.
        MenuKeys{"escape_ends_the_title", {"ms=5 down escape", "ms=10 down 1"}, 1},
        MenuKeys{"menu_ignores_3_and_keypad_1",
                 {"ms=5 down space", "ms=10 down 3", "ms=15 down [1]", "ms=20 down 2"},
                 2}),
    [](const testing::TestParamInfo<MenuKeys>& info) { return std::string(info.param.name); });

TEST_F(MenuScenario, sound_off_plays_no_music_and_logs_no_music_error)
{
    ScenarioData data;
    data.menu_music = true;
    data.jingle = true;
    std::string why;
    if (!scenario_write_data(dir, data, &why))
        GTEST_SKIP() << why;
    SimOptions options;
    options.sound_log = true;
    options.script = script_start_match(2);
    options.script.push_back("frame=5 down escape");
    options.script.push_back("ms=1000 down 4");
    options.max_ms = 5000;
    SimRun run = sim_run(dir, options);

    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    EXPECT_EQ(count_lines_with(run.crash_log, "ERROR inicializando sonido: "), 1) << run.crash_log;
    EXPECT_EQ(count_lines_with(run.crash_log, "ERROR cargando m"), 0) << run.crash_log;
    EXPECT_EQ(count_lines_with(run.sound_log, "FSOUND_Stream"), 0) << run.sound_log;
    // No jingle wait: the menu key comes at 10 ms and the first round frame right after it.
    const TraceLine& first = run.frames.front();
    if (first.has("ms")) {
        EXPECT_LT(first.num("ms"), 10 + 2 * 17);
    }
}

TEST_F(MenuScenario, missing_menu_music_is_logged_on_every_entry_into_the_menu)
{
    ScenarioData data;
    data.jingle = true;
    std::string why;
    if (!scenario_write_data(dir, data, &why))
        GTEST_SKIP() << why;
    SimOptions options;
    options.sound = true;
    options.script = script_start_match(2);
    options.script.push_back("frame=5 down escape");
    options.script.push_back("ms=3000 down 4");
    options.max_ms = 10000;
    SimRun run = sim_run(dir, options);

    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(run.round_ends.size(), 1u) << run.output;
    // The accented letter is left out: the log's encoding is the sound layer's business.
    EXPECT_EQ(count_lines_with(run.crash_log, "ERROR cargando m"), 2) << run.crash_log;
    EXPECT_EQ(count_lines_with(run.crash_log, "sica: File not found"), 2) << run.crash_log;
    EXPECT_EQ(count_lines_with(run.crash_log, "ERROR"), 2) << "nothing else is logged\n" << run.crash_log;
    // Escape ended the match at once: no second jingle.
    EXPECT_EQ(count_lines_with(run.sound_log, "FSOUND_Stream_OpenFile(\"mus/start.ogg\""), 1) << run.sound_log;
}

}  // namespace
