// call_log.cpp -- the call log: every FSOUND_* call written one a line, with its arguments and
// result, handles named by creation number so that two runs give the same lines. A caller polling
// a stream's position in a loop gives one line for the whole run of queries, with their count and
// the last result.
#include <cstdarg>
#include <cstdio>

#include "fsound_debug.h"
#include "fsound_internal.h"

static FILE* log_file;

// The run of position queries not yet written.
static const FSOUND_STREAM* polled_stream;
static char polled_name[32];
static unsigned int polled_result;
static unsigned long polled_count;

static void write_polls()
{
    if (polled_count == 0)
        return;
    if (polled_count == 1)
        std::fprintf(log_file, "FSOUND_Stream_GetPosition(%s) = %u\n", polled_name, polled_result);
    else
        std::fprintf(log_file, "FSOUND_Stream_GetPosition(%s) = %u (%lu calls)\n", polled_name, polled_result,
                     polled_count);
    polled_count = 0;
    polled_stream = nullptr;
    std::fflush(log_file);
}

void fsound_call_log_open(const char* path)
{
    if (log_file) {
        write_polls();
        std::fclose(log_file);
        log_file = nullptr;
    }
    if (path)
        log_file = std::fopen(path, "w");
}

bool fs_log_on()
{
    return log_file != nullptr;
}

void fs_log(const char* format, ...)
{
    if (!log_file)
        return;
    write_polls();
    va_list args;
    va_start(args, format);
    std::vfprintf(log_file, format, args);
    va_end(args);
    std::fputc('\n', log_file);
    std::fflush(log_file);
}

void fs_log_position(const FSOUND_STREAM* stream, unsigned int result)
{
    if (!log_file)
        return;
    if (polled_count == 0 || polled_stream != stream) {
        write_polls();
        polled_stream = stream;
        fs_stream_name(stream, polled_name, sizeof polled_name);
    }
    polled_result = result;
    ++polled_count;
}

const char* fs_sample_name(const FSOUND_SAMPLE* sample, char* buffer, size_t size)
{
    if (!sample)
        std::snprintf(buffer, size, "null");
    else if (fs.started && fs_sample_is_live(sample))
        std::snprintf(buffer, size, "sample#%d", sample->id);
    else
        std::snprintf(buffer, size, "sample?");
    return buffer;
}

const char* fs_stream_name(const FSOUND_STREAM* stream, char* buffer, size_t size)
{
    if (!stream)
        std::snprintf(buffer, size, "null");
    else if (fs.started && fs_stream_is_open(stream))
        std::snprintf(buffer, size, "stream#%d", stream->id);
    else
        std::snprintf(buffer, size, "stream?");
    return buffer;
}
