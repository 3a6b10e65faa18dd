// text_source.cpp -- reads the hand-written text sources under assets/: words per line, key=value pairs.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "content.h"

// Reads text sources. read_or_fail opens a file, or prints its path and exits with status 1; it
// cuts each line at its first '#' and keeps blank lines, so index + 1 is the line number.
// source_read_lines splits lines into whitespace-separated words, drops lines with no words, and
// records file and number for source_fail's "file:line:" messages, which also exit. source_pairs
// and source_number turn "key=value" words into a map and numbers.
static std::vector<std::string> read_or_fail(const std::string& path)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "kuvaro-content: cannot open %s\n", path.c_str());
        std::exit(1);
    }
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        lines.push_back(line);
    }
    return lines;
}

std::vector<SourceLine> source_read_lines(const std::string& path)
{
    std::vector<SourceLine> out;
    std::vector<std::string> raw = read_or_fail(path);
    for (size_t i = 0; i < raw.size(); i++) {
        std::istringstream words(raw[i]);
        SourceLine line{path, static_cast<int>(i + 1), {}};
        std::string word;
        while (words >> word)
            line.words.push_back(word);
        if (!line.words.empty())
            out.push_back(line);
    }
    return out;
}

std::vector<std::string> source_read_raw(const std::string& path)
{
    return read_or_fail(path);
}

void source_fail(const SourceLine& line, const std::string& what)
{
    std::fprintf(stderr, "%s:%d: %s\n", line.file.c_str(), line.number, what.c_str());
    std::exit(1);
}

std::map<std::string, std::string> source_pairs(const SourceLine& line, size_t skip)
{
    std::map<std::string, std::string> pairs;
    for (size_t i = skip; i < line.words.size(); i++) {
        size_t eq = line.words[i].find('=');
        if (eq == std::string::npos || eq == 0)
            source_fail(line, "expected key=value, found \"" + line.words[i] + "\"");
        // A repeated key keeps its last value, and an empty value such as "a=" is accepted.
        pairs[line.words[i].substr(0, eq)] = line.words[i].substr(eq + 1);
    }
    return pairs;
}

double source_number(const SourceLine& line, const std::map<std::string, std::string>& pairs,
                     const std::string& key, double fallback)
{
    auto it = pairs.find(key);
    // A missing key gives the fallback without any check.
    if (it == pairs.end())
        return fallback;
    char* end = nullptr;
    double value = std::strtod(it->second.c_str(), &end);
    // The whole value must parse as a number; "3x" and "" both fail.
    if (end == it->second.c_str() || *end)
        source_fail(line, key + " wants a number, found \"" + it->second + "\"");
    return value;
}
