// web.h -- what the browser platform's files share among themselves and no one else. The page's
// own script (kuvaro-page.js) holds the canvas, the keyboard listeners and the audio context; the
// files here answer the game's SDL 1.2 calls and the sound library's output over it.
#pragma once
#include <SDL.h>

#include <cstdint>

// The 320x240 RGB565 screen, as every platform gives the game.
constexpr int WEB_SCREEN_W = 320;
constexpr int WEB_SCREEN_H = 240;

// Sets the text SDL_GetError returns.
void web_set_error(const char* text);

// Lets the page run until the SDL tick `until` (draw, take keys, play sound), in one sleep: a
// browser makes every nested timer last at least 4 ms.
void web_wait(uint32_t until);

// Events waiting for SDL_PollEvent.
int web_events_queued();
// Adds a key event for the key the browser calls `code`; false when the keyboard has no such key
// or the queue is full.
bool web_queue_key(const char* code, bool down);
bool web_queue_key_sym(SDLKey sym, bool down);

// The test hook's part of every poll (script events that fall due) and every present (the trace).
void web_test_poll();
void web_test_present();
