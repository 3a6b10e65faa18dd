// scenario_run.h -- runs the whole game on the simulated platform (kuvaro-sim) in a data folder
// and reads back what it left: the per-frame trace, the sound-library call log, the crash log and
// screenshots.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "scenario_data.h"

// One line of the trace: a JSON object, nested objects flattened to dotted keys ("f1.move").
struct TraceLine {
    std::map<std::string, std::string> fields;  // numbers and strings as written, strings unquoted

    bool has(const std::string& key) const { return fields.count(key) != 0; }
    long num(const std::string& key) const;      // fails the test when absent
    std::string text(const std::string& key) const;
};

// Parses JSON lines of objects; a line that does not parse fails the test and is skipped.
std::vector<TraceLine> trace_parse(const std::string& text);

struct SimOptions {
    std::vector<std::string> script;  // lines of the key script
    bool sound = false;               // false passes --no-sound
    bool sound_log = false;           // writes sound.log; always with sound
    bool computer_plays = false;      // false passes --idle-cpu: fighter 2 of a one-player match stands still
    long max_ms = 0;                  // 0: no limit given
    std::vector<std::pair<long, std::string>> shots;  // frame number, file name in the folder
    std::vector<std::string> args;    // further options, such as a stand-in player
};

struct SimRun {
    int status = -1;
    std::string dir;
    std::vector<TraceLine> trace;       // every line, frames and round ends in order
    std::vector<TraceLine> frames;      // the drawn frames only (lines with "kind")
    std::vector<TraceLine> round_ends;  // the {"round_end": R, "frame": N} lines
    // Every line also gets "round_frame": the round-loop frames up to it, counted from 1.
    std::string sound_log;
    std::string crash_log;
    std::string output;                 // what the program printed, for failure messages
};

// Whether kuvaro-sim has been built next to the tests.
bool sim_available();
SimRun sim_run(const std::string& dir, const SimOptions& options);

// The round frames (kind "round") and show frames (kind "show") of a run, in order.
std::vector<TraceLine> frames_of_kind(const SimRun& run, const std::string& kind);

struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;  // 8-bit RGB, top row first
    Rgb at(int x, int y) const;
    // A pixel by play-area position: the play area starts at screen (32, 24).
    Rgb play(int x, int y) const { return at(x + 32, y + 24); }
};

// Reads an 8-bit RGB (or RGBA) PNG; an empty image when it cannot.
Image png_read(const std::string& path);

// Whether two colours are the same after the screen's 5-6-5 rounding.
bool same_colour(Rgb a, Rgb b);
std::string colour_text(Rgb c);

// The digits the HUD wrote at play-area (x, y) with the scenario font, "?" for a column that is
// not one digit glyph; count digits are read.
std::string read_digits(const Image& image, int x, int y, int count);

// What the HUD's icon places show: "" (nothing), "1" (one point) or "2" (two points), for the places
// at play-area x, in the order given.
std::string read_icons(const Image& image, std::initializer_list<int> places);

// Script lines that pass the title and choose a match in the menu (players 1 or 2), at the start.
std::vector<std::string> script_start_match(int players);
// A fighter's field in a frame line of the trace (fighter 1 or 2).
long fighter_value(const TraceLine& line, int fighter, const std::string& field);
// Whether fighter 1 or 2 faces the other one in a frame line, by the rule the hit reactions use.
bool faces_the_other(const TraceLine& line, int fighter);
// The round-loop frame number of a round frame line (counted from 1 over all rounds, as the script's
// frame=N is), or for other lines the number of round frames before them.
long round_frame_of(const TraceLine& line);
// The present (SDL_UpdateRect) count of a frame of the first round of a run that starts a match
// from the menu at once (no jingle): the title and the menu are presents 1 and 2.
long present_of_round_frame(long frame);

// Runs of consecutive frames of one kind: the rounds and round-end shows of a run, in order.
struct FrameRun {
    std::string kind;
    std::vector<TraceLine> frames;
};
std::vector<FrameRun> frame_runs(const SimRun& run);
// "round 1800, show 60, ..." for failure messages and whole-sequence comparisons.
std::string frame_runs_text(const std::vector<FrameRun>& runs);
