// sim_events.cpp -- the scripted event queue and SDL_PollEvent: events wait in time order until the
// virtual clock reaches them.
#include <cstring>

#include "sim_internal.h"

namespace {
struct Pending {
    uint32_t when;
    SDL_Event event;
};
}  // namespace

// Kept sorted by time, equal times in arrival order; taken from the front.
static Pending queue[SIM_QUEUE_SIZE];
static int queue_length;

int sim_queue_length()
{
    return queue_length;
}

bool sim_queue_event(uint32_t when_ms, const SDL_Event& event)
{
    if (queue_length == SIM_QUEUE_SIZE)
        return false;
    int at = queue_length;
    while (at > 0 && queue[at - 1].when > when_ms)
        at--;
    std::memmove(&queue[at + 1], &queue[at], sizeof(Pending) * static_cast<size_t>(queue_length - at));
    queue[at].when = when_ms;
    queue[at].event = event;
    queue_length++;
    return true;
}

bool sim_queue_key(uint32_t when_ms, bool down, SDLKey sym)
{
    const KeyboardKey* key = keyboard_key_by_sym(sym);
    if (!key)
        return false;
    SDL_Event event{};
    event.key.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.which = 0;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = key->scancode;
    event.key.keysym.sym = key->sym;
    event.key.keysym.mod = KMOD_NONE;
    event.key.keysym.unicode = 0;
    return sim_queue_event(when_ms, event);
}

void sim_events_reset()
{
    queue_length = 0;
}

int SDL_PollEvent(SDL_Event* event)
{
    sim_advance(1);
    sim_status_mut()->polls++;
    sim_hook_poll();
    if (queue_length == 0 || queue[0].when > sim_now())
        return 0;
    if (!event)
        return 1;  // SDL's way of asking "anything there?" without taking it
    *event = queue[0].event;
    queue_length--;
    std::memmove(&queue[0], &queue[1], sizeof(Pending) * static_cast<size_t>(queue_length));
    sim_status_mut()->events_delivered++;
    return 1;
}
