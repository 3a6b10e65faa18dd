// load_error.h -- the one sentence a loader leaves when it refuses a file.
// Loaders stop at the first problem; the sentence names the file, the byte offset and what was wrong.
#pragma once
#include <cstddef>

struct LoadError {
    char text[512];
};

// Formats the sentence into error (if error is not null), cut to fit. Always returns false,
// so a reader can write `return load_fail(error, ...);`.
bool load_fail(LoadError* error, const char* format, ...) __attribute__((format(printf, 2, 3)));
