// keyboard.h -- the keys of a US PC keyboard as SDL 1.2 reports them under Linux X11, for the
// platforms that make key events themselves: the simulated one (scripted keys) and the browser
// (KeyboardEvent.code). Both then hand the game the same symbols and scancodes the desktop does.
#pragma once
#include <SDL.h>

#include <cstdint>

// One key: the name SDL 1.2's SDL_GetKeyName gives its symbol, the symbol, the X keycode it reports
// as scancode (the PC set-1 code + 8 for the main block, the Linux input code + 8 for the rest),
// and the browser's KeyboardEvent.code for the same physical key.
struct KeyboardKey {
    const char* name;
    SDLKey sym;
    uint8_t scancode;
    const char* code;
};
// The whole keyboard, in scancode order; count receives its length.
const KeyboardKey* keyboard_keys(int* count);
// Finds a key by its SDL name (letters compared without regard to case), by symbol or by
// KeyboardEvent.code (exactly); null when the keyboard has no such key.
const KeyboardKey* keyboard_key_by_name(const char* name);
const KeyboardKey* keyboard_key_by_sym(SDLKey sym);
const KeyboardKey* keyboard_key_by_code(const char* code);
