// fsound.h -- the game's sound library: the FSOUND_* calls the game makes, served by our own mixer.
// Start and stop, OGG music streams, samples loaded from memory, playback on numbered channels.
#pragma once
#include <cstdint>

struct FSOUND_SAMPLE;
struct FSOUND_STREAM;

#define FSOUND_FREE (-1)

// Mode bits of samples and streams.
#define FSOUND_LOOP_OFF 0x00000001
#define FSOUND_LOOP_NORMAL 0x00000002
#define FSOUND_8BITS 0x00000008
#define FSOUND_16BITS 0x00000010
#define FSOUND_MONO 0x00000020
#define FSOUND_STEREO 0x00000040
#define FSOUND_LOADMEMORY 0x00008000

// Error codes returned by FSOUND_GetError.
enum FSOUND_ERRORS {
    FMOD_ERR_NONE = 0,
    FMOD_ERR_BUSY = 1,
    FMOD_ERR_UNINITIALIZED = 2,
    FMOD_ERR_INIT = 3,
    FMOD_ERR_ALLOCATED = 4,
    FMOD_ERR_PLAY = 5,
    FMOD_ERR_OUTPUT_FORMAT = 6,
    FMOD_ERR_COOPERATIVELEVEL = 7,
    FMOD_ERR_CREATEBUFFER = 8,
    FMOD_ERR_FILE_NOTFOUND = 9,
    FMOD_ERR_FILE_FORMAT = 10,
    FMOD_ERR_FILE_BAD = 11,
    FMOD_ERR_MEMORY = 12,
    FMOD_ERR_VERSION = 13,
    FMOD_ERR_INVALID_PARAM = 14,
    FMOD_ERR_NO_EAX = 15,
    FMOD_ERR_CHANNEL_ALLOC = 16,
    FMOD_ERR_RECORD = 17,
    FMOD_ERR_MEDIAPLAYER = 18,
};

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags);
void FSOUND_Close();
int FSOUND_GetError();

// Copies or decodes the image before returning: the caller may free data right after.
FSOUND_SAMPLE* FSOUND_Sample_Load(int index, const char* data, unsigned int mode, unsigned int length);
int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample);

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int length);
// Length and position are in sample frames of the mix rate. A one-shot stream's position never goes
// back while it plays, and reaches its length once the stream has had the time to play through, also
// on a device that stalls or is lost (the wall clock then stands in for it): a caller can wait for
// the end on the position alone.
unsigned int FSOUND_Stream_GetLength(FSOUND_STREAM* stream);
unsigned int FSOUND_Stream_GetPosition(FSOUND_STREAM* stream);
int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream);
signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream);
signed char FSOUND_Stream_Close(FSOUND_STREAM* stream);
