// web_audio.cpp -- the sound library's output in the browser. The page's audio processing asks for
// each buffer as its device needs it (kuvaro-page.js), the way SDL's audio callback does on the
// desktop; the request runs on the page's one thread, between the game's turns, while the game
// sleeps in a wait. So the mixer and the decoder run on the game's thread, and a sound the game
// starts is mixed into the very next buffer the device asks for.
#include <emscripten.h>

#include "fsound_output.h"
#include "web.h"

// The most frames the page asks for at once (its buffers are smaller).
constexpr int MAX_FRAMES = 4096;
static int16_t mixed[MAX_FRAMES * 2];
static bool open;

EM_JS(int, js_audio_open, (int rate), {
    return Module.kuvaro.audioOpen(rate) ? 1 : 0;
});
EM_JS(void, js_audio_close, (), {
    Module.kuvaro.audioClose();
});

bool fsound_output_open(int rate, int)
{
    open = js_audio_open(rate) != 0;
    return open;
}

void fsound_output_close()
{
    if (open)
        js_audio_close();
    open = false;
}

// One thread: nothing can mix while the game changes what the mixer reads.
void fsound_output_lock() {}
void fsound_output_unlock() {}
void fsound_output_idle() {}

// The page's audio processing: `frames` stereo frames, mixed now; null when there is no output open
// or the request is larger than ever asked.
extern "C" EMSCRIPTEN_KEEPALIVE const int16_t* web_audio_mix(int frames)
{
    if (!open || frames <= 0 || frames > MAX_FRAMES)
        return nullptr;
    fsound_mix(mixed, frames);
    return mixed;
}
