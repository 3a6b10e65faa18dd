// crash_log.h -- appends time-stamped error lines to the crash log.
#pragma once

constexpr const char* CRASH_LOG = "crashlog.txt";

// One line "[HH:MM] message\n", appended; the file is opened and closed around it, so the line is
// complete even when the process ends right after. A file that cannot be written is passed over.
// The "[HH:MM] " prefix of a line written at that local hour and minute (24-hour clock).
void log_time_prefix(int hour, int minute, char out[9]);

void log_write(const char* path, const char* format, ...) __attribute__((format(printf, 2, 3)));
