// script.h -- kuvaro-sim's key scripts: one key event a line, "WHEN down KEY" or "WHEN up KEY".
#pragma once
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "data/load_error.h"

struct ScriptEvent {
    bool by_frame;   // at counts round-loop frames (frame=N) rather than virtual ms (ms=T)
    uint32_t at;
    bool down;
    SDLKey sym;
    int line;        // where it stands in the script, for messages
};

constexpr size_t SCRIPT_MAX_BYTES = 16u << 20;

// Reads a whole script held in data (size bytes, not terminated, any bytes at all). Fills events in
// line order and returns true; or returns false with a sentence naming file_name, the line and what
// is wrong in error, leaving events as they were.
bool script_parse(const char* file_name, const char* data, size_t size, std::vector<ScriptEvent>* events,
                  LoadError* error);
// Reads the file at path and parses it.
bool script_load(const char* path, std::vector<ScriptEvent>* events, LoadError* error);
