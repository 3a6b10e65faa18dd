// script.cpp -- reads kuvaro-sim's key scripts. Outside text: every line is checked, nothing is
// trusted, and a bad line is refused with its file, its number and what is wrong.
//
//   # comment            WHEN is ms=T (virtual milliseconds since start, 0..4294967295)
//   ms=500 down 1        or frame=N (the N-th round-loop frame since start, 1..2147483647);
//   frame=3 up right shift   KEY is the key's SDL 1.2 name ("q", "escape", "[7]", "left").
#include "script.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "keyboard.h"

namespace {
// Where a script line came from, passed to every refusal so its message can name the file and the
// line number.
struct Line {
    const char* file;
    int number;
    LoadError* error;
};
}  // namespace

static bool is_blank(char c)
{
    // Newline is missing because lines are already split at '\n'; '\r' counts, so a line ending in
    // CR LF loses its CR when trimmed.
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

static std::string_view trim(std::string_view text)
{
    while (!text.empty() && is_blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && is_blank(text.back()))
        text.remove_suffix(1);
    return text;
}

// The first word of text, and text after it.
static std::string_view next_word(std::string_view* text)
{
    // The word ends at the first blank, and the rest is trimmed so the next call starts on a word:
    // "down right shift" gives "down" and leaves "right shift".
    size_t end = 0;
    while (end < text->size() && !is_blank((*text)[end]))
        end++;
    std::string_view word = text->substr(0, end);
    *text = trim(text->substr(end));
    return word;
}

// Outside text shown back in a message: printable ASCII as it is, the rest escaped, cut if long.
static const char* shown(std::string_view text, char (&buffer)[96])
{
    size_t out = 0;
    for (size_t i = 0; i < text.size(); i++) {
        // Stops once fewer than 8 bytes remain, which is room for one four-character escape, the
        // "..." and the terminator; at out 87 an escape reaches 91, and the next pass writes "..."
        // up to 94.
        if (out + 8 >= sizeof buffer) {
            std::memcpy(buffer + out, "...", 3);
            out += 3;
            break;
        }
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // Quote and backslash are escaped too, so the quoted text in a message cannot close early;
        // a tab shows as \x09.
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
            buffer[out++] = static_cast<char>(c);
        else
            out += static_cast<size_t>(std::snprintf(buffer + out, sizeof buffer - out, "\\x%02X", c));
    }
    buffer[out] = '\0';
    return buffer;
}

// A decimal number of at most max, digits only.
static bool read_number(std::string_view digits, uint64_t max, uint64_t* value)
{
    // Leading zeros are accepted ("0005" is 5). Checking v against max after every digit keeps
    // v*10 well inside uint64_t, since max is never above UINT32_MAX here.
    if (digits.empty() || digits.size() > 20)
        return false;
    uint64_t v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        v = v * 10 + static_cast<uint64_t>(c - '0');
        if (v > max)
            return false;
    }
    *value = v;
    return true;
}

static bool parse_when(const Line& line, std::string_view word, ScriptEvent* event)
{
    char a[96];
    uint64_t value = 0;
    if (word.starts_with("ms=")) {
        if (!read_number(word.substr(3), UINT32_MAX, &value))
            return load_fail(line.error,
                             "%s, line %d: \"%s\" is no time in milliseconds; write ms= and a whole number "
                             "from 0 to 4294967295.",
                             line.file, line.number, shown(word, a));
        event->by_frame = false;
    } else if (word.starts_with("frame=")) {
        // Frames count from 1, so frame=0 is refused although it is a valid number.
        if (!read_number(word.substr(6), INT32_MAX, &value) || value == 0)
            return load_fail(line.error,
                             "%s, line %d: \"%s\" is no frame number; write frame= and a whole number "
                             "from 1 (the first round frame) to 2147483647.",
                             line.file, line.number, shown(word, a));
        event->by_frame = true;
    } else {
        return load_fail(line.error,
                         "%s, line %d: the line starts with \"%s\" where its time belongs; write ms=T or "
                         "frame=N.",
                         line.file, line.number, shown(word, a));
    }
    // Both limits fit in 32 bits, so the cast loses nothing.
    event->at = static_cast<uint32_t>(value);
    return true;
}

static bool parse_line(const Line& line, std::string_view text, std::vector<ScriptEvent>* events)
{
    char a[96];
    // This runs before the comment is cut off, so a NUL byte anywhere refuses the line, even one
    // inside a comment.
    if (text.find('\0') != std::string_view::npos)
        return load_fail(line.error, "%s, line %d: the line holds a NUL byte; a script is plain text.",
                         line.file, line.number);
    // A '#' anywhere starts a comment, so no key name written here can contain '#'.
    const size_t comment = text.find('#');
    if (comment != std::string_view::npos)
        text = text.substr(0, comment);
    text = trim(text);
    if (text.empty())
        return true;

    ScriptEvent event{};
    event.line = line.number;
    // The text is trimmed and not empty, so the first word is never empty.
    if (!parse_when(line, next_word(&text), &event))
        return false;
    const std::string_view action = next_word(&text);
    if (action.empty())
        return load_fail(line.error, "%s, line %d: the line ends after its time; write down or up and a key.",
                         line.file, line.number);
    if (action != "down" && action != "up")
        return load_fail(line.error, "%s, line %d: \"%s\" stands where down or up belongs.", line.file,
                         line.number, shown(action, a));
    event.down = action == "down";
    // Everything after the action is the key name, so a name with a space such as "right shift"
    // stays whole.
    if (text.empty())
        return load_fail(line.error, "%s, line %d: the line names no key after %s.", line.file, line.number,
                         event.down ? "down" : "up");
    char name[32];
    const KeyboardKey* key = nullptr;
    // A name of 32 bytes or more is not looked up and gets the same "not a key" message; shorter
    // names are copied to get the terminated string the lookup takes.
    if (text.size() < sizeof name) {
        std::memcpy(name, text.data(), text.size());
        name[text.size()] = '\0';
        key = keyboard_key_by_name(name);
    }
    if (!key)
        return load_fail(line.error,
                         "%s, line %d: \"%s\" is not a key of the keyboard; keys go by their SDL 1.2 names, "
                         "such as q, 1, escape, right shift, [7] or left.",
                         line.file, line.number, shown(text, a));
    event.sym = key->sym;
    events->push_back(event);
    return true;
}

bool script_parse(const char* file_name, const char* data, size_t size, std::vector<ScriptEvent>* events,
                  LoadError* error)
{
    if (size > SCRIPT_MAX_BYTES)
        return load_fail(error, "%s is larger than 16 MiB, too large for a key script.", file_name);
    std::vector<ScriptEvent> read;
    // A null data pointer reads as an empty script whatever size says.
    std::string_view rest(data ? data : "", data ? size : 0);
    Line line{file_name, 0, error};
    // A last line with no '\n' is still read, and a final '\n' adds no empty line: "a\nb" and
    // "a\nb\n" both give two lines.
    while (!rest.empty()) {
        line.number++;
        const size_t end = rest.find('\n');
        const std::string_view text = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (!parse_line(line, text, &read))
            return false;
    }
    // Events are only swapped in after every line has passed, so a refused script leaves the
    // caller's events untouched.
    events->swap(read);
    return true;
}

bool script_load(const char* path, std::vector<ScriptEvent>* events, LoadError* error)
{
    FILE* file = std::fopen(path, "rb");
    if (!file)
        return load_fail(error, "%s cannot be read: %s.", path, std::strerror(errno));
    std::vector<char> bytes;
    char chunk[65536];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + got);
        // Reading stops at most one chunk past the limit, so an oversized file is never read
        // whole; script_parse then refuses it by its size.
        if (bytes.size() > SCRIPT_MAX_BYTES)
            break;
    }
    // Only a read error counts here, because fread returning 0 at end of file is the normal way
    // out of the loop.
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return load_fail(error, "%s cannot be read to its end.", path);
    return script_parse(path, bytes.data(), bytes.size(), events, error);
}
