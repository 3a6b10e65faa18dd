// scenario_run.cpp -- runs kuvaro-sim in a data folder and reads its trace, logs and screenshots.
#include "scenario_run.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>

#include "fighter/fighter.h"
#include "test_support.h"

namespace fs = std::filesystem;

// KUVARO_BIN_DIR is a string-literal macro, joined at compile time to the binary's name.
static const std::string SIM_PATH = KUVARO_BIN_DIR "/kuvaro-sim";

// A missing key fails the current test and returns -999999; a present value goes through strtol,
// so text that is not a number, such as true, reads as 0.
long TraceLine::num(const std::string& key) const
{
    auto it = fields.find(key);
    if (it == fields.end()) {
        ADD_FAILURE() << "trace line has no field " << key;
        return -999999;
    }
    return std::strtol(it->second.c_str(), nullptr, 10);
}

// Unlike num, a missing key here is not a failure: it reads as the empty string, so callers can
// compare kinds on any line.
std::string TraceLine::text(const std::string& key) const
{
    auto it = fields.find(key);
    return it == fields.end() ? std::string() : it->second;
}

namespace {

// A parser for the small objects kuvaro-sim writes: objects, strings, numbers, true/false/null.
// Arrays are kept as their raw text.
struct Parser {
    // s is held by reference, so the string must outlive the parser; trace_parse passes it a local
    // line.
    const std::string& s;
    size_t pos = 0;
    // ok turns false at the first malformed piece and stays false; object returns early once it
    // does.
    bool ok = true;

    // Newlines are not skipped, because each trace line is parsed on its own.
    void skip_space()
    {
        while (pos < s.size() && (s[pos] == ' ' || s[pos] == '\t' || s[pos] == '\r'))
            pos++;
    }
    bool eat(char c)
    {
        skip_space();
        if (pos < s.size() && s[pos] == c) {
            pos++;
            return true;
        }
        return false;
    }
    std::string string_value()
    {
        std::string out;
        if (!eat('"')) {
            ok = false;
            return out;
        }
        while (pos < s.size() && s[pos] != '"') {
            if (s[pos] == '\\' && pos + 1 < s.size())
                pos++;
            out += s[pos++];
        }
        // Running off the end without a closing quote marks the parse as failed.
        if (pos >= s.size())
            ok = false;
        pos++;
        return out;
    }
    // Numbers, true, false, null and arrays are all kept as text up to the next comma or closing
    // brace outside any brackets; for [1,2], the depth count keeps the inner comma, giving
    // "[1,2]".
    std::string raw_until_end_of_value()
    {
        skip_space();
        const size_t start = pos;
        int depth = 0;
        while (pos < s.size()) {
            const char c = s[pos];
            if (c == '[')
                depth++;
            else if (c == ']')
                depth--;
            else if ((c == ',' || c == '}') && depth == 0)
                break;
            pos++;
        }
        std::string out = s.substr(start, pos - start);
        // Trailing spaces before the comma are dropped; leading ones were already skipped above.
        while (!out.empty() && out.back() == ' ')
            out.pop_back();
        return out;
    }
    // Nested objects are flattened into the one map with dotted keys, so {"f1":{"x":80}} stores
    // "f1.x" as "80", which is the key fighter_value reads.
    void object(const std::string& prefix, std::map<std::string, std::string>& into)
    {
        if (!eat('{')) {
            ok = false;
            return;
        }
        // An empty object is valid and adds nothing.
        if (eat('}'))
            return;
        do {
            const std::string key = prefix + string_value();
            if (!ok || !eat(':')) {
                ok = false;
                return;
            }
            skip_space();
            if (pos < s.size() && s[pos] == '{')
                object(key + ".", into);
            else if (pos < s.size() && s[pos] == '"')
                into[key] = string_value();
            else
                into[key] = raw_until_end_of_value();
            if (!ok)
                return;
        } while (eat(','));
        if (!eat('}'))
            ok = false;
    }
};

// A file the run did not write reads as empty, so a missing trace simply parses to no lines.
std::string read_if_there(const std::string& path)
{
    return fs::exists(path) ? test_read_text(path) : std::string();
}

}  // namespace

std::vector<TraceLine> trace_parse(const std::string& text)
{
    std::vector<TraceLine> lines;
    size_t start = 0;
    // Each newline-separated line is one object; a last line with no newline is still read, and
    // lines holding only spaces, tabs or carriage returns are skipped.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.find_first_not_of(" \t\r") == std::string::npos)
            continue;
        Parser parser{line};
        TraceLine parsed;
        parser.object("", parsed.fields);
        // A line that does not parse fails the test, but it is only left out, and the remaining
        // lines are still read.
        if (parser.ok)
            lines.push_back(std::move(parsed));
        else
            ADD_FAILURE() << "trace line does not parse: " << line;
    }
    return lines;
}

bool sim_available()
{
    return fs::exists(SIM_PATH);
}

SimRun sim_run(const std::string& dir, const SimOptions& options)
{
    SimRun run;
    run.dir = dir;
    std::string script;
    for (const std::string& line : options.script)
        script += line + "\n";
    test_write_text(dir + "/script.txt", script);

    // The run happens inside dir, so script.txt, trace.jsonl, sound.log and output.txt are all
    // relative to it.
    std::string command = "cd '" + dir + "' && '" + SIM_PATH + "' --script script.txt --trace trace.jsonl";
    // If sound is off but a sound log is asked for, the command gets --sound-log along with
    // --no-sound.
    if (options.sound || options.sound_log)
        command += " --sound-log sound.log";
    if (!options.sound)
        command += " --no-sound";
    if (!options.computer_plays)
        command += " --idle-cpu";
    if (options.max_ms > 0)
        command += " --max-ms " + std::to_string(options.max_ms);
    // Each shot becomes --shot frame=file, so {61, "f59.png"} gives --shot 61=f59.png.
    for (const auto& [frame, file] : options.shots)
        command += " --shot " + std::to_string(frame) + "=" + file;
    // Extra args are single-quoted one at a time.
    for (const std::string& arg : options.args)
        command += " '" + arg + "'";
    command += " > output.txt 2>&1";
    const int raw = std::system(command.c_str());
    // A run killed by a signal, rather than one that exits, gets status -1.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;

    run.output = read_if_there(dir + "/output.txt");
    run.trace = trace_parse(read_if_there(dir + "/trace.jsonl"));
    // The trace counts every drawn frame; the script's frame=N counts round-loop frames only.
    long round_frames = 0;
    for (TraceLine& line : run.trace) {
        if (line.text("kind") == "round")
            round_frames++;
        line.fields["round_frame"] = std::to_string(round_frames);
        // Lines with a kind are frames, lines with round_end are round results, and lines with
        // neither stay only in trace.
        if (line.has("kind"))
            run.frames.push_back(line);
        else if (line.has("round_end"))
            run.round_ends.push_back(line);
    }
    run.sound_log = read_if_there(dir + "/sound.log");
    run.crash_log = read_if_there(dir + "/crashlog.txt");
    return run;
}

std::vector<TraceLine> frames_of_kind(const SimRun& run, const std::string& kind)
{
    std::vector<TraceLine> out;
    for (const TraceLine& line : run.frames)
        if (line.text("kind") == kind)
            out.push_back(line);
    return out;
}

Rgb Image::at(int x, int y) const
{
    // A pixel outside the picture reads as (-1, -1, -1) instead of failing.
    if (x < 0 || y < 0 || x >= width || y >= height)
        return {-1, -1, -1};
    // Rows are stored from the top down, three bytes per pixel.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
}

Image png_read(const std::string& path)
{
    Image image;
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    // Any read failure returns an Image of width 0, which callers check before they read pixels.
    if (!png_image_begin_read_from_file(&png, path.c_str()))
        return image;
    // Asking for PNG_FORMAT_RGB makes libpng convert the file to 8-bit RGB, which matches the
    // three bytes per pixel that at reads.
    png.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&png);
        return image;
    }
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgb = std::move(pixels);
    return image;
}

bool same_colour(Rgb a, Rgb b)
{
    // 5 bits of red and blue lose up to 7 levels; allow a little more.
    auto near = [](int x, int y) { return x - y <= 8 && y - x <= 8; };
    return near(a.r, b.r) && near(a.g, b.g) && near(a.b, b.b);
}

std::string colour_text(Rgb c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string read_digits(const Image& image, int x, int y, int count)
{
    std::string out;
    for (int i = 0; i < count; i++) {
        // Each glyph is sampled in its second column: glyphs are GLYPH_WIDTH apart starting from
        // x, plus 1.
        const int column = x + i * GLYPH_WIDTH + 1;
        int lit_row = -1;
        int lit = 0;
        for (int row = 0; row < GLYPH_HEIGHT; row++)
            if (same_colour(image.play(column, y + row), TEXT_COLOUR)) {
                lit_row = row;
                lit++;
            }
        // Exactly one lit row reads as that row's number; no lit row or several lit rows give '?',
        // so a blank place reads as '?'.
        out += lit == 1 ? static_cast<char>('0' + lit_row) : '?';
    }
    return out;
}

std::string read_icons(const Image& image, std::initializer_list<int> places)
{
    std::string out;
    for (int x : places) {
        // On row 32, x + 2 lies inside either icon, while x + 12 lies past the 6-wide one-point
        // icon but inside the 14-wide two-point icon, and that tells the two apart.
        if (!same_colour(image.play(x + 2, 32), ICON_COLOUR))
            out += '.';
        else
            out += same_colour(image.play(x + ICON_TWO_WIDTH - 2, 32), ICON_COLOUR) ? '2' : '1';
    }
    return out;
}

std::vector<std::string> script_start_match(int players)
{
    // Times are in milliseconds: space is tapped at 5 ms, then the key named by the player count
    // is tapped at 10 ms.
    return {"ms=5 down space", "ms=6 up space", "ms=10 down " + std::to_string(players),
            "ms=11 up " + std::to_string(players)};
}

long fighter_value(const TraceLine& line, int fighter, const std::string& field)
{
    return line.num("f" + std::to_string(fighter) + "." + field);
}

bool faces_the_other(const TraceLine& line, int fighter)
{
    // 3 - fighter picks the other fighter: 2 for 1 and 1 for 2.
    return fighter_faces(static_cast<int32_t>(fighter_value(line, fighter, "x")),
                         static_cast<uint8_t>(fighter_value(line, fighter, "facing")),
                         static_cast<int32_t>(fighter_value(line, 3 - fighter, "x")));
}

long round_frame_of(const TraceLine& line)
{
    return line.num("round_frame");
}

long present_of_round_frame(long frame)
{
    // Maps round frame N to the frame number that --shot takes, N + 2, so round frame 59 is shot
    // at 61.
    return frame + 2;
}

std::vector<FrameRun> frame_runs(const SimRun& run)
{
    std::vector<FrameRun> runs;
    // Starting closed makes the first frame line open a run.
    bool closed = true;
    for (const TraceLine& line : run.trace) {
        if (line.has("round_end")) {
            closed = true;  // the next frame begins a new run, whatever its kind
            continue;
        }
        if (!line.has("kind"))
            continue;
        const std::string kind = line.text("kind");
        // A run also breaks when the kind changes; for example, 126 round lines, a round_end, 240
        // show lines, then 4 round lines and a round_end make three runs.
        if (closed || runs.empty() || runs.back().kind != kind)
            runs.push_back({kind, {}});
        closed = false;
        runs.back().frames.push_back(line);
    }
    return runs;
}

std::string frame_runs_text(const std::vector<FrameRun>& runs)
{
    std::string out;
    for (const FrameRun& r : runs)
        out += (out.empty() ? "" : ", ") + r.kind + " " + std::to_string(r.frames.size());
    return out;
}
