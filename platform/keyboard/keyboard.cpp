// keyboard.cpp -- SDL 1.2's key names, and the keys of a US PC keyboard with the X keycodes Linux
// reports for them (the game's bindings are set-1 codes, X adds 8) and the browser's names for them.
#include "keyboard.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {
// KeyName pairs a symbol with its SDL 1.2 name; name_of scans these in table order and returns the
// first match, so a symbol listed twice resolves to its earlier entry.
struct KeyName {
    SDLKey sym;
    const char* name;
};
// KeyCode is one physical key: its X keycode, the SDL symbol it produces and the browser's code
// string; make_keyboard joins each with its name from key_names.
struct KeyCode {
    // X keycode, the Linux input code plus 8; a byte holds it, since the highest in the table is
    // 135.
    uint8_t scancode;
    SDLKey sym;
    const char* code;
};
}  // namespace

// The names SDL_GetKeyName gives, as SDL 1.2 spells them; "world 0".."world 95" are made below.
static constexpr KeyName key_names[] = {
    {SDLK_BACKSPACE, "backspace"},
    {SDLK_TAB, "tab"},
    {SDLK_CLEAR, "clear"},
    {SDLK_RETURN, "return"},
    {SDLK_PAUSE, "pause"},
    {SDLK_ESCAPE, "escape"},
    {SDLK_SPACE, "space"},
    {SDLK_EXCLAIM, "!"},
    {SDLK_QUOTEDBL, "\""},
    {SDLK_HASH, "#"},
    {SDLK_DOLLAR, "$"},
    {SDLK_AMPERSAND, "&"},
    {SDLK_QUOTE, "'"},
    {SDLK_LEFTPAREN, "("},
    {SDLK_RIGHTPAREN, ")"},
    {SDLK_ASTERISK, "*"},
    {SDLK_PLUS, "+"},
    {SDLK_COMMA, ","},
    {SDLK_MINUS, "-"},
    {SDLK_PERIOD, "."},
    {SDLK_SLASH, "/"},
    {SDLK_0, "0"},
    {SDLK_1, "1"},
    {SDLK_2, "2"},
    {SDLK_3, "3"},
    {SDLK_4, "4"},
    {SDLK_5, "5"},
    {SDLK_6, "6"},
    {SDLK_7, "7"},
    {SDLK_8, "8"},
    {SDLK_9, "9"},
    {SDLK_COLON, ":"},
    {SDLK_SEMICOLON, ");"},
    {SDLK_LESS, "<"},
    {SDLK_EQUALS, "="},
    {SDLK_GREATER, ">"},
    {SDLK_QUESTION, "?"},
    {SDLK_AT, "@"},
    {SDLK_LEFTBRACKET, "["},
    {SDLK_BACKSLASH, "\\"},
    {SDLK_RIGHTBRACKET, "]"},
    {SDLK_CARET, "^"},
    {SDLK_UNDERSCORE, "_"},
    {SDLK_BACKQUOTE, "`"},
    {SDLK_a, "a"},
    {SDLK_b, "b"},
    {SDLK_c, "c"},
    {SDLK_d, "d"},
    {SDLK_e, "e"},
    {SDLK_f, "f"},
    {SDLK_g, "g"},
    {SDLK_h, "h"},
    {SDLK_i, "i"},
    {SDLK_j, "j"},
    {SDLK_k, "k"},
    {SDLK_l, "l"},
    {SDLK_m, "m"},
    {SDLK_n, "n"},
    {SDLK_o, "o"},
    {SDLK_p, "p"},
    {SDLK_q, "q"},
    {SDLK_r, "r"},
    {SDLK_s, "s"},
    {SDLK_t, "t"},
    {SDLK_u, "u"},
    {SDLK_v, "v"},
    {SDLK_w, "w"},
    {SDLK_x, "x"},
    {SDLK_y, "y"},
    {SDLK_z, "z"},
    {SDLK_DELETE, "delete"},
    {SDLK_KP0, "[0]"},
    {SDLK_KP1, "[1]"},
    {SDLK_KP2, "[2]"},
    {SDLK_KP3, "[3]"},
    {SDLK_KP4, "[4]"},
    {SDLK_KP5, "[5]"},
    {SDLK_KP6, "[6]"},
    {SDLK_KP7, "[7]"},
    {SDLK_KP8, "[8]"},
    {SDLK_KP9, "[9]"},
    {SDLK_KP_PERIOD, "[.]"},
    {SDLK_KP_DIVIDE, "[/]"},
    {SDLK_KP_MULTIPLY, "[*]"},
    {SDLK_KP_MINUS, "[-]"},
    {SDLK_KP_PLUS, "[+]"},
    {SDLK_KP_ENTER, "enter"},
    {SDLK_KP_EQUALS, "equals"},
    {SDLK_UP, "up"},
    {SDLK_DOWN, "down"},
    {SDLK_RIGHT, "right"},
    {SDLK_LEFT, "left"},
    {SDLK_INSERT, "insert"},
    {SDLK_HOME, "home"},
    {SDLK_END, "end"},
    {SDLK_PAGEUP, "page up"},
    {SDLK_PAGEDOWN, "page down"},
    {SDLK_F1, "f1"},
    {SDLK_F2, "f2"},
    {SDLK_F3, "f3"},
    {SDLK_F4, "f4"},
    {SDLK_F5, "f5"},
    {SDLK_F6, "f6"},
    {SDLK_F7, "f7"},
    {SDLK_F8, "f8"},
    {SDLK_F9, "f9"},
    {SDLK_F10, "f10"},
    {SDLK_F11, "f11"},
    {SDLK_F12, "f12"},
    {SDLK_F13, "f13"},
    {SDLK_F14, "f14"},
    {SDLK_F15, "f15"},
    {SDLK_NUMLOCK, "numlock"},
    {SDLK_CAPSLOCK, "caps lock"},
    {SDLK_SCROLLOCK, "scroll lock"},
    {SDLK_RSHIFT, "right shift"},
    {SDLK_LSHIFT, "left shift"},
    {SDLK_RCTRL, "right ctrl"},
    {SDLK_LCTRL, "left ctrl"},
    {SDLK_RALT, "right alt"},
    {SDLK_LALT, "left alt"},
    {SDLK_RMETA, "right meta"},
    {SDLK_LMETA, "left meta"},
    {SDLK_LSUPER, "left super"},
    {SDLK_RSUPER, "right super"},
    {SDLK_MODE, "alt gr"},
    {SDLK_COMPOSE, "compose"},
    {SDLK_HELP, "help"},
    {SDLK_PRINT, "print screen"},
    {SDLK_SYSREQ, "sys req"},
    {SDLK_BREAK, "break"},
    {SDLK_MENU, "menu"},
    {SDLK_POWER, "power"},
    {SDLK_EURO, "euro"},
    {SDLK_UNDO, "undo"},
};

// Keys of the keyboard by X keycode: Linux input code + 8, which for the main block is the PC set-1
// code + 8 (q = 0x10 + 8 = 24). The Windows and menu keys come out at 128 and above. The browser
// names a key by its place, whatever NumLock says: Numpad7 is keypad 7 even when it sends Home.
static constexpr KeyCode keyboard_codes[] = {
    {9, SDLK_ESCAPE, "Escape"}, {10, SDLK_1, "Digit1"}, {11, SDLK_2, "Digit2"}, {12, SDLK_3, "Digit3"},
    {13, SDLK_4, "Digit4"}, {14, SDLK_5, "Digit5"}, {15, SDLK_6, "Digit6"}, {16, SDLK_7, "Digit7"},
    {17, SDLK_8, "Digit8"}, {18, SDLK_9, "Digit9"}, {19, SDLK_0, "Digit0"}, {20, SDLK_MINUS, "Minus"},
    {21, SDLK_EQUALS, "Equal"}, {22, SDLK_BACKSPACE, "Backspace"}, {23, SDLK_TAB, "Tab"},
    {24, SDLK_q, "KeyQ"}, {25, SDLK_w, "KeyW"}, {26, SDLK_e, "KeyE"}, {27, SDLK_r, "KeyR"},
    {28, SDLK_t, "KeyT"}, {29, SDLK_y, "KeyY"}, {30, SDLK_u, "KeyU"}, {31, SDLK_i, "KeyI"},
    {32, SDLK_o, "KeyO"}, {33, SDLK_p, "KeyP"}, {34, SDLK_LEFTBRACKET, "BracketLeft"},
    {35, SDLK_RIGHTBRACKET, "BracketRight"}, {36, SDLK_RETURN, "Enter"},
    {37, SDLK_LCTRL, "ControlLeft"}, {38, SDLK_a, "KeyA"}, {39, SDLK_s, "KeyS"}, {40, SDLK_d, "KeyD"},
    {41, SDLK_f, "KeyF"}, {42, SDLK_g, "KeyG"}, {43, SDLK_h, "KeyH"}, {44, SDLK_j, "KeyJ"},
    {45, SDLK_k, "KeyK"}, {46, SDLK_l, "KeyL"}, {47, SDLK_SEMICOLON, "Semicolon"},
    {48, SDLK_QUOTE, "Quote"}, {49, SDLK_BACKQUOTE, "Backquote"}, {50, SDLK_LSHIFT, "ShiftLeft"},
    {51, SDLK_BACKSLASH, "Backslash"}, {52, SDLK_z, "KeyZ"}, {53, SDLK_x, "KeyX"}, {54, SDLK_c, "KeyC"},
    {55, SDLK_v, "KeyV"}, {56, SDLK_b, "KeyB"}, {57, SDLK_n, "KeyN"}, {58, SDLK_m, "KeyM"},
    {59, SDLK_COMMA, "Comma"}, {60, SDLK_PERIOD, "Period"}, {61, SDLK_SLASH, "Slash"},
    {62, SDLK_RSHIFT, "ShiftRight"}, {63, SDLK_KP_MULTIPLY, "NumpadMultiply"},
    {64, SDLK_LALT, "AltLeft"}, {65, SDLK_SPACE, "Space"}, {66, SDLK_CAPSLOCK, "CapsLock"},
    {67, SDLK_F1, "F1"}, {68, SDLK_F2, "F2"}, {69, SDLK_F3, "F3"}, {70, SDLK_F4, "F4"},
    {71, SDLK_F5, "F5"}, {72, SDLK_F6, "F6"}, {73, SDLK_F7, "F7"}, {74, SDLK_F8, "F8"},
    {75, SDLK_F9, "F9"}, {76, SDLK_F10, "F10"}, {77, SDLK_NUMLOCK, "NumLock"},
    {78, SDLK_SCROLLOCK, "ScrollLock"}, {79, SDLK_KP7, "Numpad7"}, {80, SDLK_KP8, "Numpad8"},
    {81, SDLK_KP9, "Numpad9"}, {82, SDLK_KP_MINUS, "NumpadSubtract"}, {83, SDLK_KP4, "Numpad4"},
    {84, SDLK_KP5, "Numpad5"}, {85, SDLK_KP6, "Numpad6"}, {86, SDLK_KP_PLUS, "NumpadAdd"},
    {87, SDLK_KP1, "Numpad1"}, {88, SDLK_KP2, "Numpad2"}, {89, SDLK_KP3, "Numpad3"},
    {90, SDLK_KP0, "Numpad0"}, {91, SDLK_KP_PERIOD, "NumpadDecimal"}, {95, SDLK_F11, "F11"},
    {96, SDLK_F12, "F12"}, {104, SDLK_KP_ENTER, "NumpadEnter"}, {105, SDLK_RCTRL, "ControlRight"},
    {106, SDLK_KP_DIVIDE, "NumpadDivide"}, {107, SDLK_PRINT, "PrintScreen"},
    {108, SDLK_RALT, "AltRight"}, {110, SDLK_HOME, "Home"}, {111, SDLK_UP, "ArrowUp"},
    {112, SDLK_PAGEUP, "PageUp"}, {113, SDLK_LEFT, "ArrowLeft"}, {114, SDLK_RIGHT, "ArrowRight"},
    {115, SDLK_END, "End"}, {116, SDLK_DOWN, "ArrowDown"}, {117, SDLK_PAGEDOWN, "PageDown"},
    {118, SDLK_INSERT, "Insert"}, {119, SDLK_DELETE, "Delete"}, {127, SDLK_PAUSE, "Pause"},
    {133, SDLK_LSUPER, "MetaLeft"}, {134, SDLK_RSUPER, "MetaRight"}, {135, SDLK_MENU, "ContextMenu"},
};

// A linear search, constexpr so that make_keyboard can call it at compile time; it returns null
// for a symbol absent from key_names.
static constexpr const char* name_of(SDLKey sym)
{
    for (const KeyName& k : key_names)
        if (k.sym == sym)
            return k.name;
    return nullptr;
}

// Count of entries in keyboard_codes; it sizes the built table and is the count that keyboard_keys
// hands out.
static constexpr int KEYBOARD_SIZE = sizeof keyboard_codes / sizeof keyboard_codes[0];

// Builds the KeyboardKey table at compile time. The array sits in a local struct because a
// function cannot return a bare array, and board{} starts every member initialised before the loop
// fills it.
static constexpr auto make_keyboard()
{
    struct Keyboard {
        KeyboardKey keys[KEYBOARD_SIZE];
    } board{};
    // Entries keep keyboard_codes' order, so entry i of keyboard.keys is entry i there; the name
    // comes from name_of and the other fields are copied.
    for (int i = 0; i < KEYBOARD_SIZE; i++)
        board.keys[i] = {name_of(keyboard_codes[i].sym), keyboard_codes[i].sym,
                         keyboard_codes[i].scancode, keyboard_codes[i].code};
    return board;
}

// Built once at compile time; every lookup below returns pointers into it, and they stay valid for
// the program's life.
static constexpr auto keyboard = make_keyboard();

// Checks at compile time that name_of found a name for every keyboard key: a keyboard_codes entry
// whose symbol is missing from key_names fails the build here. This is also why
// keyboard_key_by_name can pass key.name to same_name without a null check.
static_assert([] {
    for (const KeyboardKey& key : keyboard.keys)
        if (!key.name)
            return false;
    return true;
}(), "every key of the keyboard has an SDL name");

// Hands out the whole table; count may be null when the caller wants only the pointer.
const KeyboardKey* keyboard_keys(int* count)
{
    if (count)
        *count = KEYBOARD_SIZE;
    return keyboard.keys;
}

// Case-insensitive compare, with tolower applied to unsigned char, so "Page Up" matches "page up".
// The loop stops at the first end of either string, and *a == *b then holds only when both ended
// together, so "f1" does not match "f10".
static bool same_name(const char* a, const char* b)
{
    for (; *a && *b; a++, b++)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    return *a == *b;
}

// Case-insensitive search by SDL name; a null name or no match gives null. Only keys in the
// keyboard table are found, so "euro" or "world 3" gives null even though SDL_GetKeyName knows
// those names.
const KeyboardKey* keyboard_key_by_name(const char* name)
{
    if (!name)
        return nullptr;
    for (const KeyboardKey& key : keyboard.keys)
        if (same_name(key.name, name))
            return &key;
    return nullptr;
}

// The first key with that symbol, or null for a symbol no keyboard key produces, such as
// SDLK_EURO.
const KeyboardKey* keyboard_key_by_sym(SDLKey sym)
{
    for (const KeyboardKey& key : keyboard.keys)
        if (key.sym == sym)
            return &key;
    return nullptr;
}

// Unlike the lookup by name, case matters here: "keyq" finds nothing, while "KeyQ" finds the key
// at keycode 24.
const KeyboardKey* keyboard_key_by_code(const char* code)
{
    if (!code)
        return nullptr;
    for (const KeyboardKey& key : keyboard.keys)
        if (std::strcmp(key.code, code) == 0)
            return &key;
    return nullptr;
}

// "world 0" .. "world 95" for the symbols 160..255, written once into static storage.
static const char* world_name(int sym)
{
    // Ten bytes per name hold the longest one, "world 95" with its terminator, with a byte to
    // spare.
    static char names[96][10];
    // Set once the first call has filled all 96 names; later calls index straight into the array.
    static bool made = false;
    if (!made) {
        for (int i = 0; i < 96; i++)
            std::snprintf(names[i], sizeof names[i], "world %d", i);
        made = true;
    }
    // sym - SDLK_WORLD_0 falls in 0..95 only for symbols SDLK_WORLD_0..SDLK_WORLD_95, which
    // SDL_GetKeyName checks before calling; for example, symbol 163 gives index 3, "world 3".
    return names[sym - SDLK_WORLD_0];
}

// World symbols get generated names, every other symbol is looked up in key_names, and one found
// in neither gets "unknown key". Every string returned is static, so the caller never frees it.
char* SDL_GetKeyName(SDLKey key)
{
    const char* name = nullptr;
    // The range test comes first because world symbols have no entries in key_names, and name_of
    // would give null for them.
    if (key >= SDLK_WORLD_0 && key <= SDLK_WORLD_95)
        name = world_name(key);
    else
        name = name_of(key);
    // SDL's own signature hands out a non-const pointer; nobody may write through it.
    return const_cast<char*>(name ? name : "unknown key");
}
