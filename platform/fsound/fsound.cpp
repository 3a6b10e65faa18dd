// fsound.cpp -- the library's entry points: start, stop and the last error.
#include "fsound.h"

static int last_error;

signed char FSOUND_Init(int, int, unsigned int) { last_error = FMOD_ERR_INIT; return 0; }
void FSOUND_Close() {}
int FSOUND_GetError() { return last_error; }
FSOUND_SAMPLE* FSOUND_Sample_Load(int, const char*, unsigned int, unsigned int) { last_error = FMOD_ERR_UNINITIALIZED; return nullptr; }
static FSOUND_SAMPLE* last_request[32];
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    if (channel >= 0 && channel < 32)
        last_request[channel] = sample;
    last_error = FMOD_ERR_UNINITIALIZED;
    return -1;
}
FSOUND_SAMPLE* fsound_debug_last_request(int channel) { return channel >= 0 && channel < 32 ? last_request[channel] : nullptr; }
void fsound_debug_reset() { for (auto& s : last_request) s = nullptr; }
FSOUND_STREAM* FSOUND_Stream_OpenFile(const char*, unsigned int, int) { last_error = FMOD_ERR_UNINITIALIZED; return nullptr; }
unsigned int FSOUND_Stream_GetLength(FSOUND_STREAM*) { return 0; }
unsigned int FSOUND_Stream_GetPosition(FSOUND_STREAM*) { return 0; }
int FSOUND_Stream_Play(int, FSOUND_STREAM*) { return -1; }
signed char FSOUND_Stream_Stop(FSOUND_STREAM*) { return 0; }
signed char FSOUND_Stream_Close(FSOUND_STREAM*) { return 0; }

#include "fsound_debug.h"
void fsound_call_log_open(const char*) {}
