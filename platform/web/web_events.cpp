// web_events.cpp -- keys, the clock and the waits in the browser. The page's key listeners queue
// events here between the game's turns; the game's waits end its turn (ASYNCIFY unwinds it into a
// sleep), so the page can draw, take keys and play sound, and the game then goes on where it was.
#include <emscripten.h>

#include <cmath>

#include "keyboard.h"
#include "web.h"

constexpr int QUEUE_SIZE = 256;
static SDL_Event queue[QUEUE_SIZE];
static int queue_start;
static int queue_length;

// The page started at this time by its own clock (performance.now(), ms).
static double start_ms = emscripten_get_now();

int web_events_queued()
{
    return queue_length;
}

static bool queue_key(const KeyboardKey* key, bool down)
{
    if (!key || queue_length == QUEUE_SIZE)
        return false;
    SDL_Event& event = queue[(queue_start + queue_length) % QUEUE_SIZE];
    event = SDL_Event{};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key->scancode;
    event.key.keysym.sym = key->sym;
    event.key.keysym.mod = KMOD_NONE;
    queue_length++;
    return true;
}

bool web_queue_key(const char* code, bool down)
{
    return queue_key(keyboard_key_by_code(code), down);
}

bool web_queue_key_sym(SDLKey sym, bool down)
{
    return queue_key(keyboard_key_by_sym(sym), down);
}

// The page's key listeners write the key's KeyboardEvent.code here, as ASCII ending in a zero, and
// call web_key_event: no string is made for a key press. Every code is short ASCII ("NumpadEnter").
static char key_code[32];

extern "C" EMSCRIPTEN_KEEPALIVE char* web_key_code_buffer()
{
    return key_code;
}

extern "C" EMSCRIPTEN_KEEPALIVE int web_key_code_capacity()
{
    return static_cast<int>(sizeof key_code);
}

// 1 when the key is one of the keyboard's, and the game gets it.
extern "C" EMSCRIPTEN_KEEPALIVE int web_key_event(int down)
{
    key_code[sizeof key_code - 1] = '\0';
    return web_queue_key(key_code, down != 0) ? 1 : 0;
}

int SDL_PollEvent(SDL_Event* event)
{
    web_test_poll();
    if (queue_length == 0)
        return 0;
    if (!event)
        return 1;  // SDL's way of asking "anything there?" without taking it
    *event = queue[queue_start];
    queue_start = (queue_start + 1) % QUEUE_SIZE;
    queue_length--;
    return 1;
}

Uint32 SDL_GetTicks()
{
    return static_cast<Uint32>(static_cast<uint64_t>(emscripten_get_now() - start_ms));
}

void web_wait(uint32_t until)
{
    // To the fraction of a millisecond, so the sleep never ends a little before `until`: a second
    // sleep would cost the 4 ms a browser gives a nested timer at least.
    const double now = emscripten_get_now() - start_ms;
    const Uint32 ticks = static_cast<Uint32>(static_cast<uint64_t>(now));
    const double left = static_cast<int32_t>(until - ticks) - (now - std::floor(now));
    // A sleep of 0 still lets the page have its turn: the tab must not freeze when frames run late.
    emscripten_sleep(left > 0 ? static_cast<unsigned>(std::ceil(left)) : 0);
}
