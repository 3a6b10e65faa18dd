// crash_log.cpp -- the crash log: one time-stamped line per platform error, appended.
#include "app/crash_log.h"

#include <cstdarg>
#include <cstdio>
#include <ctime>

void log_time_prefix(int hour, int minute, char out[9])
{
    std::snprintf(out, 9, "[%02d:%02d] ", hour, minute);
}

void log_write(const char* path, const char* format, ...)
{
    time_t now = time(nullptr);
    struct tm local;
    if (!localtime_r(&now, &local))
        local = {};
    // Opened and closed around every line, so the line survives a process that ends right after.
    FILE* file = std::fopen(path, "a");
    if (!file)
        return;  // a read-only folder or a full disk: nobody to tell, and the game goes on
    char prefix[9];
    log_time_prefix(local.tm_hour, local.tm_min, prefix);
    std::fputs(prefix, file);
    va_list args;
    va_start(args, format);
    std::vfprintf(file, format, args);
    va_end(args);
    std::fputc('\n', file);
    std::fclose(file);
}
