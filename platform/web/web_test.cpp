// web_test.cpp -- the browser build's test hook. A test page calls web_test_start with a kuvaro-sim
// key script; its frame=N events then join the key queue during round frame N's polling and its
// ms=T events once the page's clock reaches T, as kuvaro-sim delivers them, and every frame the
// round loop or a round-end show presents gives a trace line to the page. A one-player match can be
// given the computer's dice, so that both platforms play the very same match. Nothing happens until
// a test calls it.
#include <emscripten.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/computer_opponent.h"
#include "game/match_flow.h"
#include "script.h"
#include "trace_line.h"
#include "web.h"

namespace {
struct TestRun {
    bool on;
    std::vector<ScriptEvent> ms_events;     // by time, equal times in script order
    std::vector<ScriptEvent> frame_events;  // by frame, equal frames in script order
    size_t next_ms;
    size_t next_frame;
    int traced_frames;
    int rounds_seen;
};
}  // namespace

// Set up by web_test_start, before the match it plays.
static TestRun run;

EM_JS(void, js_test_line, (const char* line), {
    Module.kuvaro.testLine(UTF8ToString(line));
});
EM_JS(void, js_test_refused, (const char* why), {
    Module.kuvaro.testRefused(UTF8ToString(why));
});

// script: the whole script's text. cpu_seed: the computer's dice for every match, or -1 for the
// match's own. 1 when the script was taken; 0 (and the reason to the page) when it was refused.
extern "C" EMSCRIPTEN_KEEPALIVE int web_test_start(const char* script, double cpu_seed)
{
    std::vector<ScriptEvent> events;
    LoadError error{};
    if (!script_parse("the test script", script, std::strlen(script), &events, &error)) {
        js_test_refused(error.text);
        return 0;
    }
    run = TestRun{};
    for (const ScriptEvent& event : events)
        (event.by_frame ? run.frame_events : run.ms_events).push_back(event);
    auto by_time = [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; };
    std::stable_sort(run.ms_events.begin(), run.ms_events.end(), by_time);
    std::stable_sort(run.frame_events.begin(), run.frame_events.end(), by_time);
    run.rounds_seen = round_watch.rounds_ended;
    run.on = true;
    computer_seed_override = cpu_seed >= 0 ? static_cast<int64_t>(cpu_seed) : -1;
    return 1;
}

static void trace_round_ends()
{
    char line[TRACE_LINE_MAX];
    while (run.rounds_seen < round_watch.rounds_ended) {
        run.rounds_seen++;
        trace_round_end_line(line, sizeof line, round_watch.last_result, run.traced_frames);
        js_test_line(line);
    }
}

// Due events join the queue a few at a time as they fall due; a full queue takes the rest later.
static void feed(std::vector<ScriptEvent>& events, size_t* next, uint32_t now)
{
    while (*next < events.size() && events[*next].at <= now) {
        if (!web_queue_key_sym(events[*next].sym, events[*next].down))
            return;
        ++*next;
    }
}

void web_test_poll()
{
    if (!run.on)
        return;
    trace_round_ends();
    feed(run.ms_events, &run.next_ms, SDL_GetTicks());
    feed(run.frame_events, &run.next_frame, round_watch.round_frame > 0 ? round_watch.round_frame : 0);
}

void web_test_present()
{
    if (!run.on)
        return;
    trace_round_ends();
    const char* kind = trace_frame_kind();
    if (!kind)
        return;
    run.traced_frames++;
    char line[TRACE_LINE_MAX];
    trace_frame_line(line, sizeof line, run.traced_frames, kind, SDL_GetTicks());
    js_test_line(line);
}
