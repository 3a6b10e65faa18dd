// script_test.cpp -- kuvaro-sim's key script reader: what it takes, and the sentence it refuses a
// bad line with.
#include <gtest/gtest.h>

#include <string>

#include "script.h"

namespace {

// Parses a script that must be accepted, and shows the refusal sentence in the failure if it is
// not.
std::vector<ScriptEvent> parse_ok(const std::string& text)
{
    std::vector<ScriptEvent> events;
    LoadError error{};
    EXPECT_TRUE(script_parse("keys.txt", text.data(), text.size(), &events, &error)) << error.text;
    return events;
}

// Starts the output with one event, to check that a refused script leaves the vector as it was,
// and returns the refusal sentence.
std::string parse_error(const std::string& text)
{
    std::vector<ScriptEvent> events{ScriptEvent{}};
    LoadError error{};
    EXPECT_FALSE(script_parse("keys.txt", text.data(), text.size(), &events, &error));
    EXPECT_EQ(events.size(), 1u) << "a refused script leaves the events alone";
    return error.text;
}

TEST(Script, reads_times_frames_actions_and_key_names)
{
    // The script covers a comment line, a blank line, leading spaces, tabs, runs of spaces, a CR
    // LF line end, a trailing comment, an upper-case key name and a last line with no line end.
    const auto events = parse_ok(
        "# a round of two keys\n"
        "\n"
        "ms=0 down 1\n"
        "  frame=12\tup   right shift   # released\r\n"
        "ms=4294967295 down [7]\n"
        "frame=2147483647 up LEFT\n"
        "ms=5 down escape");  // no line end at the end
    ASSERT_EQ(events.size(), 5u);
    EXPECT_FALSE(events[0].by_frame);
    EXPECT_EQ(events[0].at, 0u);
    EXPECT_TRUE(events[0].down);
    EXPECT_EQ(events[0].sym, SDLK_1);
    EXPECT_EQ(events[0].line, 3);
    EXPECT_TRUE(events[1].by_frame);
    EXPECT_EQ(events[1].at, 12u);
    EXPECT_FALSE(events[1].down);
    EXPECT_EQ(events[1].sym, SDLK_RSHIFT);
    // The largest accepted values are 4294967295 for ms and 2147483647 for frame; the refusal
    // cases below show that one more is refused, and that frame=0 is refused too.
    EXPECT_EQ(events[2].at, 4294967295u);
    EXPECT_EQ(events[2].sym, SDLK_KP7);
    EXPECT_EQ(events[3].at, 2147483647u);
    EXPECT_EQ(events[3].sym, SDLK_LEFT);
    EXPECT_EQ(events[4].sym, SDLK_ESCAPE);
}

TEST(Script, empty_and_comment_only_scripts_hold_nothing)
{
    EXPECT_TRUE(parse_ok("").empty());
    EXPECT_TRUE(parse_ok("\n\n# nothing\n   \n").empty());
}

TEST(Script, bad_lines_are_refused_with_file_line_and_reason)
{
    // Each expected text only has to appear within the sentence, so some cases check just the part
    // that names the reason.
    const std::pair<std::string, std::string> cases[] = {
        {"ms=1 down q\nfrm=3 down q\n", "keys.txt, line 2: the line starts with \"frm=3\" where its time belongs"},
        {"ms= down q", "keys.txt, line 1: \"ms=\" is no time in milliseconds"},
        {"ms=-1 down q", "\"ms=-1\" is no time"},
        {"ms=4294967296 down q", "\"ms=4294967296\" is no time"},
        {"ms=99999999999999999999999 down q", "is no time"},
        {"ms=1x down q", "\"ms=1x\" is no time"},
        {"frame=0 down q", "keys.txt, line 1: \"frame=0\" is no frame number"},
        {"frame=2147483648 down q", "\"frame=2147483648\" is no frame number"},
        {"\n\nms=1", "keys.txt, line 3: the line ends after its time"},
        {"ms=1 press q", "keys.txt, line 1: \"press\" stands where down or up belongs"},
        {"ms=1 down", "keys.txt, line 1: the line names no key after down"},
        {"ms=1 up # q", "the line names no key after up"},
        {"ms=1 down qq", "keys.txt, line 1: \"qq\" is not a key of the keyboard"},
        {"ms=1 down right  shift", "\"right  shift\" is not a key"},
        {"ms=1 down euro", "\"euro\" is not a key"},
        {std::string("ms=1 down q\0", 12), "keys.txt, line 1: the line holds a NUL byte"},
        {"ms=1 down \x01\xff", "\"\\x01\\xFF\" is not a key"},
    };
    for (const auto& [text, expected] : cases) {
        const std::string error = parse_error(text);
        EXPECT_NE(error.find(expected), std::string::npos) << "script: " << text << "\nerror: " << error;
    }
}

TEST(Script, a_long_bad_name_is_shown_cut)
{
    // A 5000-character key name is shown shortened and ending in "...", which keeps the whole
    // sentence under 400 bytes.
    const std::string error = parse_error("ms=1 down " + std::string(5000, 'k'));
    EXPECT_NE(error.find("kkk..."), std::string::npos);
    EXPECT_LT(error.size(), 400u);
}

TEST(Script, a_missing_file_is_named)
{
    std::vector<ScriptEvent> events;
    LoadError error{};
    // A file that cannot be read is refused with its path in the sentence.
    EXPECT_FALSE(script_load("/nonexistent/keys.txt", &events, &error));
    EXPECT_NE(std::string(error.text).find("/nonexistent/keys.txt cannot be read"), std::string::npos);
}

}  // namespace

namespace {

// Pieces of good and bad lines thrown together at random: the reader must answer every one with
// events or a sentence, never crash or read past the buffer (run it under the sanitizers).
TEST(Script, random_text_is_answered_without_harm)
{
    const char* const pieces[] = {"ms=", "frame=", "0", "1", "4294967295", "99999999999", "-", " ", "\t", "\n",
                                  "\r\n", "#", "down", "up", "q", "right shift", "[7]", "escape", "=", "\0",
                                  "\xff", "world 5", "ms=1 down q\n"};
    // A fixed seed gives the same 3000 texts on every run, so a failure can be repeated.
    uint32_t seed = 12345;
    auto next = [&seed] {
        seed = seed * 1664525u + 1013904223u;
        // Only the upper 24 bits of the state are used to choose the count and the pieces.
        return seed >> 8;
    };
    for (int round = 0; round < 3000; round++) {
        std::string text;
        const uint32_t count = next() % 40;
        for (uint32_t i = 0; i < count; i++) {
            const char* piece = pieces[next() % (sizeof pieces / sizeof pieces[0])];
            // The "\0" piece is an empty C string, so it is added as one NUL byte explicitly;
            // without this, NUL bytes would never reach the parser.
            text += *piece ? std::string(piece) : std::string(1, '\0');
        }
        // An exact-size heap copy, so reading one byte past the end is caught.
        std::vector<char> bytes(text.begin(), text.end());
        std::vector<ScriptEvent> events;
        LoadError error{};
        error.text[0] = '\0';
        if (script_parse("r.txt", bytes.data(), bytes.size(), &events, &error))
            continue;
        // Any refusal must begin with the file name as it was given.
        EXPECT_EQ(std::string(error.text).rfind("r.txt", 0), 0u) << error.text;
    }
}

}  // namespace
