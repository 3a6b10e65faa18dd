// output_sdl.cpp -- the sound library's output on SDL's audio device: 16-bit stereo at the mix
// rate, small buffers so effects start within a frame of the game's loop. The game starts SDL
// with timer and video only; the audio part is started and stopped here.
#include <SDL.h>

#include "fsound_output.h"

static bool audio_started;

static void callback(void*, Uint8* stream, int bytes)
{
    fsound_mix(reinterpret_cast<int16_t*>(stream), bytes / 4);
}

bool fsound_output_open(int rate, int frames)
{
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
        return false;
    SDL_AudioSpec want = {};
    want.freq = rate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = static_cast<Uint16>(frames);
    want.callback = callback;
    // No obtained format: SDL converts to the device's own format if it differs.
    if (SDL_OpenAudio(&want, nullptr) != 0) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return false;
    }
    audio_started = true;
    SDL_PauseAudio(0);
    return true;
}

void fsound_output_close()
{
    if (!audio_started)
        return;
    SDL_CloseAudio();  // returns once the callback has finished
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_started = false;
}

void fsound_output_lock()
{
    if (audio_started)
        SDL_LockAudio();
}

void fsound_output_unlock()
{
    if (audio_started)
        SDL_UnlockAudio();
}

void fsound_output_idle() {}
