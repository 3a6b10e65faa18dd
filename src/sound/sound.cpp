// sound.cpp -- music streams, sound effects on fixed channels, and the library's error texts.
// While sound_ok is false the music calls do nothing; effects still go to the library, which
// refuses them before a successful start, so the game is silent. A failed start is never retried.
#include "sound/sound.h"

#include "app/crash_log.h"
#include "app/game.h"
#include "data/character.h"

FSOUND_STREAM* music_stream;

uint32_t music_play(const char* path, int32_t mode)
{
    if (!sound_ok)
        return 0;
    if (music_stream)
        music_stop();
    music_stream = FSOUND_Stream_OpenFile(path, static_cast<unsigned int>(mode), 0);
    if (!music_stream) {
        // "música" with the u-acute as the one Latin-1 byte the log keeps.
        log_write(CRASH_LOG, "ERROR cargando m\xFA" "sica: %s", sound_error_text(FSOUND_GetError()));
        return 0;
    }
    uint32_t length = FSOUND_Stream_GetLength(music_stream);
    if (FSOUND_Stream_Play(0, music_stream) < 0) {
        // A stream that never plays never reaches its length, and the start jingle's wait would
        // have no end: a refused play counts as no music, as a file that cannot be opened does.
        log_write(CRASH_LOG, "ERROR reproduciendo m\xFA" "sica %s: %s", path,
                  sound_error_text(FSOUND_GetError()));
        music_stop();
        return 0;
    }
    return length;
}

void music_stop()
{
    if (!sound_ok || !music_stream)
        return;
    FSOUND_Stream_Stop(music_stream);
    FSOUND_Stream_Close(music_stream);
    music_stream = nullptr;
}

void sound_play(const RecordTable* bank, int32_t channel, int32_t group, int32_t index)
{
    sound_play_index(bank, channel, table_find_pair(bank, group, index));
}

void sound_play_index(const RecordTable* bank, int32_t channel, int32_t position)
{
    if (!bank || position < 0 || position >= bank->count)
        return;
    const SoundEntry* entry = table_get<SoundEntry>(bank, position);
    FSOUND_PlaySound(channel, entry->sample);
}

const char* sound_error_text(int32_t code)
{
    static const char* const texts[] = {
        "No errors",
        "Cannot call this command after FSOUND_Init.  Call FSOUND_Close first.",
        "This command failed because FSOUND_Init was not called",
        "Error initializing output device.",
        "The output device is already in use and cannot be reused.",
        "Playing the sound failed.",
        "Soundcard does not support the features needed for this soundsystem (16bit stereo output)",
        "Error setting cooperative level for hardware.",
        "Error creating hardware sound buffer.",
        "File not found",
        "Unknown file format",
        "Error loading file",
        "Not enough memory ",
        "The version number of this file format is not supported",
        "An invalid parameter was passed to this function",
        "Tried to use an EAX command on a non EAX enabled channel or output.",
        "Failed to allocate a new channel",
        "Recording not supported on this device",
        "Required Mediaplayer codec is not installed",
    };
    if (code < 0 || code >= static_cast<int32_t>(sizeof texts / sizeof texts[0]))
        return "Unknown error";
    return texts[code];
}
