// load_error.cpp -- formats a loader's refusal into its one sentence.
#include "data/load_error.h"

#include <cstdarg>
#include <cstdio>

bool load_fail(LoadError* error, const char* format, ...)
{
    if (error) {
        va_list args;
        va_start(args, format);
        std::vsnprintf(error->text, sizeof error->text, format, args);
        va_end(args);
    }
    return false;
}
