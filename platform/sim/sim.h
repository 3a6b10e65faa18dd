// sim.h -- the simulated platform's own controls, for tests and kuvaro-sim: the SDL 1.2 calls the
// game makes, served over an in-memory RGB565 screen, a virtual clock and a scripted keyboard.
//
// The virtual clock. It starts at 0 ms (at program start and at sim_reset) and moves only when the
// game waits, so a run takes the same course every time and a 30-second round passes in a fraction
// of a real second. The rule:
//   - every SDL_PollEvent, every SDL_GetTicks and every fsound_output_idle first advances the clock
//     by 1 ms (SDL_GetTicks returns the clock after its advance);
//   - SDL_Delay (ms) and sim_advance (ms) advance it by ms;
//   - nothing else moves it.
// So every busy-wait of the game makes progress: a round frame (poll, then read the ticks, until
// the frame's deadline, 16 ms after the previous frame's) takes 8 polls and lasts 16 ms, a round's
// first frame reading the ticks once more before it starts; a round-end show frame (ticks only,
// then one poll) lasts 16 ms; the title and the menu advance 1 ms per poll; the jingle wait
// advances 1 ms per position query.
//
// Everything here lives in fixed static buffers: nothing is allocated while the game plays.
#pragma once
#include <SDL.h>

#include "keyboard.h"

#include <cstdint>

// ---- Clock -------------------------------------------------------------------------------------

uint32_t sim_now();                 // the clock, without moving it
void sim_advance(uint32_t ms);      // moves it on, mixing audio and checking the deadline as it goes
// When the clock passes ms (becomes greater), the process ends with exit status 3 after a line
// on stderr, through quick_exit: sim_finish and the at_quick_exit handlers run, static destructors
// do not (the game is stopped mid-play, its sound threads still running). 0 turns the deadline
// off (the default).
void sim_set_deadline(uint32_t ms);

// ---- Keyboard ----------------------------------------------------------------------------------

// The simulated keyboard is a US PC keyboard under Linux X11: keyboard.h (keyboard_key_by_name,
// keyboard_key_by_sym) names its keys.

// Queues an event for delivery by SDL_PollEvent once the clock has reached when_ms (use sim_now()
// for "now"). Events come out in time order, equal times in the order they were queued. The queue
// holds SIM_QUEUE_SIZE events; false when it is full (the event is dropped).
constexpr int SIM_QUEUE_SIZE = 1024;
bool sim_queue_event(uint32_t when_ms, const SDL_Event& event);
// A key-down or key-up of a keyboard key with its scancode; false when the keyboard has no key with
// that symbol or the queue is full.
bool sim_queue_key(uint32_t when_ms, bool down, SDLKey sym);
int sim_queue_length();

// ---- Screen ------------------------------------------------------------------------------------

constexpr int SIM_SCREEN_W = 320;
constexpr int SIM_SCREEN_H = 240;
constexpr int SIM_SCREEN_PITCH = SIM_SCREEN_W * 2;

// The RGB565 pixel format of the simulated screen, usable before any video mode is set.
const SDL_PixelFormat* sim_screen_format();
// Make the screen surface one that SDL_MUSTLOCK reports as needing a lock (as a hardware surface
// would); takes effect at the next SDL_SetVideoMode. Off by default.
void sim_set_must_lock(bool on);

// The displayed picture: what SDL_UpdateRect has copied from the surface so far (RGB565, pitch
// SIM_SCREEN_PITCH). It is what the last present showed.
const uint16_t* sim_display();
// Keeps a copy of the display as present number n (counted from 1 since start) shows it;
// sim_kept_present is null until that present has happened. 0 keeps nothing.
void sim_keep_present(int n);
const uint16_t* sim_kept_present();

// ---- Start-up failures and the call log --------------------------------------------------------

// SDL_Init / SDL_SetVideoMode fail, and SDL_GetError returns text verbatim (cut at 511 bytes).
// Null turns the failure off.
void sim_fail_init(const char* text);
void sim_fail_video(const char* text);
// No sound device: fsound_output_open returns false.
void sim_set_no_sound(bool on);
// Writes the start-up and shutdown calls (SDL_Init, SDL_InitSubSystem, SDL_QuitSubSystem,
// SDL_SetVideoMode, SDL_WM_SetCaption, SDL_ShowCursor, SDL_GetError, SDL_Quit), one a line with
// arguments and result. The per-frame calls are left out. Null stops. False when it cannot open.
bool sim_set_call_log(const char* path);

// ---- Sound output ------------------------------------------------------------------------------

// Everything the mixer produces from now on is also written to path as a 16-bit stereo WAV file
// (created at the first fsound_output_open; its header is completed at every close and at
// sim_finish). Null stops. False when the file cannot be created.
bool sim_set_audio_capture(const char* path);
// The largest block handed to fsound_mix at once; the device's requested buffer size is cut to it.
constexpr int SIM_AUDIO_MAX_BLOCK = 4096;

// ---- What happened -----------------------------------------------------------------------------

struct SimStatus {
    uint32_t init_flags;        // what SDL_WasInit(SDL_INIT_EVERYTHING) reports
    int init_calls;             // SDL_Init calls
    int quit_calls;             // SDL_Quit calls
    bool video_open;            // a video mode is set and SDL_Quit has not closed it
    int video_mode_calls;
    uint32_t video_flags;       // the flags of the last SDL_SetVideoMode call
    bool caption_set;
    char caption[128];
    char icon_caption[128];
    int cursor_shown;           // 1 shown (the start), 0 hidden
    int present_count;          // SDL_UpdateRect calls since start
    int lock_depth;             // SDL_LockSurface minus SDL_UnlockSurface
    int lock_calls;
    int presents_locked;        // presents made while the surface was locked
    int64_t polls;              // SDL_PollEvent calls
    int64_t events_delivered;
    bool audio_open;
    int audio_rate;             // of the last fsound_output_open
    int audio_block;            // block size in use, after cutting to SIM_AUDIO_MAX_BLOCK
    int audio_opens;
    int64_t audio_frames_mixed; // since start, over every open
    int64_t audio_mix_calls;
    int audio_largest_call;
};
const SimStatus* sim_status();

// ---- Life cycle --------------------------------------------------------------------------------

// Back to the program-start state: clock 0, empty queue, no screen, no switches, counters cleared;
// a call log or audio capture is finished and closed first. Lets one test run several scenarios.
void sim_reset();
// Completes and closes the call log and the WAV capture; for the end of a run (an atexit handler).
void sim_finish();

// ---- Seams for a runner ------------------------------------------------------------------------

// Called by SDL_PollEvent after its clock step and before it takes an event (a runner feeds due
// script events here), and by SDL_UpdateRect after the display is updated and counted. The library
// holds weak definitions that do nothing; a program that defines them gets its own.
void sim_hook_poll();
void sim_hook_present();
// Called by the clock after every step it takes, wherever the game reads it (event polls, SDL_GetTicks,
// sound positions): a runner acts here on what is due at a time rather than at a poll.
void sim_hook_clock();
