// web_audio.cpp -- the sound library's output in the browser. A page has no audio thread of ours, so
// the mixer runs on the game's thread whenever the game waits (web_wait), mixing just what the
// page's audio context needs to stay a short lead ahead of what it plays, and hands it over as a
// buffer scheduled right after the one before. The lead is what an effect waits before it sounds.
#include <emscripten.h>

#include "fsound_output.h"
#include "web.h"

// Most frames one top-up mixes: a quarter of a second at 44100 Hz, more than any wait of the game.
constexpr int MAX_FRAMES = 11025;
static int16_t mixed[MAX_FRAMES * 2];
static bool open;
static int rate;
static bool mixing;

// How many frames the page wants to reach its lead; 0 while its audio context is not running
// (browsers start it only at the first key press or click).
EM_JS(int, js_audio_wanted, (int rate), {
    return Module.kuvaro.audioWanted(rate);
});
EM_JS(void, js_audio_play, (const int16_t* frames, int count, int rate), {
    Module.kuvaro.audioPlay(HEAP16, frames, count, rate);
});
EM_JS(int, js_audio_open, (int rate), {
    return Module.kuvaro.audioOpen(rate) ? 1 : 0;
});
EM_JS(void, js_audio_close, (), {
    Module.kuvaro.audioClose();
});

bool fsound_output_open(int sample_rate, int)
{
    if (!js_audio_open(sample_rate))
        return false;
    rate = sample_rate;
    open = true;
    return true;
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

// The game asks for a stream's position in a busy wait (the start jingle's): the sound goes on.
void fsound_output_idle()
{
    web_audio_top_up();
}

void web_audio_top_up()
{
    // The mixer itself may ask for a stream's position; it must not start a second mix.
    if (!open || mixing)
        return;
    mixing = true;
    int wanted = js_audio_wanted(rate);
    while (wanted > 0) {
        const int frames = wanted < MAX_FRAMES ? wanted : MAX_FRAMES;
        fsound_mix(mixed, frames);
        js_audio_play(mixed, frames, rate);
        wanted -= frames;
    }
    mixing = false;
}
