// runner.cpp -- kuvaro-sim's side of the platform seams: script events join SDL's queue when they
// fall due, the trace follows every present, and the asked-for presents become PNG files.
#include <algorithm>
#include <csignal>

#include "alloc_count.h"
#include "game/match_flow.h"
#include "player.h"
#include "png_out.h"
#include "run.h"
#include "sim.h"

RunState run_state;

void run_take_script(const std::vector<ScriptEvent>& events)
{
    for (const ScriptEvent& event : events)
        (event.by_frame ? run_state.frame_events : run_state.ms_events).push_back(event);
    auto by_time = [](const ScriptEvent& a, const ScriptEvent& b) { return a.at < b.at; };
    std::stable_sort(run_state.ms_events.begin(), run_state.ms_events.end(), by_time);
    std::stable_sort(run_state.frame_events.begin(), run_state.frame_events.end(), by_time);
    run_state.next_ms = 0;
    run_state.next_frame = 0;
}

// Due events go into SDL's queue a few at a time as they fall due, so a script of any length
// fits the queue; one that is full takes the rest at the next poll.
static void feed_events()
{
    const uint32_t now = sim_now();
    while (run_state.next_ms < run_state.ms_events.size() && run_state.ms_events[run_state.next_ms].at <= now) {
        const ScriptEvent& event = run_state.ms_events[run_state.next_ms];
        if (!sim_queue_key(event.at, event.down, event.sym))
            return;
        run_state.next_ms++;
    }
    const uint32_t frame = round_watch.round_frame > 0 ? static_cast<uint32_t>(round_watch.round_frame) : 0;
    while (run_state.next_frame < run_state.frame_events.size() &&
           run_state.frame_events[run_state.next_frame].at <= frame) {
        const ScriptEvent& event = run_state.frame_events[run_state.next_frame];
        if (!sim_queue_key(now, event.down, event.sym))
            return;
        run_state.next_frame++;
    }
}

// Raised from inside the game's own reading of the clock, so it lands at the same point of the run
// every time, also in a wait that reads no events (the start jingle's).
void sim_hook_clock()
{
    if (run_state.signal == 0 || sim_now() < run_state.signal_ms)
        return;
    const int signal = run_state.signal;
    run_state.signal = 0;
    std::raise(signal);
}

void sim_hook_poll()
{
    alloc_count_tool_enter();
    run_trace_round_ends();
    player_note_round_ends();
    feed_events();
    player_poll();
    alloc_count_tool_leave();
}

void sim_hook_present()
{
    alloc_count_tool_enter();
    run_trace_round_ends();
    run_trace_frame();
    const int present = sim_status()->present_count;
    for (Shot& shot : run_state.shots) {
        if (shot.present != present)
            continue;
        shot.taken = true;
        if (!png_write_rgb565(shot.path.c_str(), sim_display(), SIM_SCREEN_W, SIM_SCREEN_H, SIM_SCREEN_PITCH))
            std::fprintf(stderr, "kuvaro-sim: %s cannot be written; present %d is not saved.\n",
                         shot.path.c_str(), present);
    }
    alloc_count_tool_leave();
}

void run_finish()
{
    run_trace_round_ends();
    player_note_round_ends();
    if (player_state.results) {
        std::fclose(player_state.results);
        player_state.results = nullptr;
    }
    if (run_state.trace) {
        std::fclose(run_state.trace);
        run_state.trace = nullptr;
    }
    sim_finish();
    for (const Shot& shot : run_state.shots)
        if (!shot.taken)
            std::fprintf(stderr, "kuvaro-sim: the run ended after %d presents; present %d was never shown, "
                                 "so %s was not written.\n",
                         sim_status()->present_count, shot.present, shot.path.c_str());
}
