// title_menu.cpp -- the title picture, shown once until a key is pressed, and the main menu over
// the same picture dimmed, which starts one- and two-player matches or ends the program.
#include <SDL.h>

#include "app/game.h"
#include "app/platform.h"
#include "game/match_flow.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/screen.h"
#include "sound/sound.h"

constexpr int32_t MENU_TEXT_X = 70;
constexpr float MENU_DIM = 0.5f;

struct MenuEntry {
    int32_t y;
    const char* text;
};
static constexpr MenuEntry MENU_ENTRIES[] = {
    {100, "1. ONE PLAYER"},
    {115, "2. TWO PLAYERS"},
    {130, "3. OPTIONS"},
    {145, "4. EXIT"},
};

// The menu's own colours for the picture; rebuilt on every entry so the title's map stays bright.
static ColourMap menu_dimmed_map;

static SpriteFrame* title_picture()
{
    return pack_frame(&background_pack, 0, 0);
}

// Draws the picture through the given colours, then the menu texts when asked, and presents it.
static void show_picture(bool with_menu)
{
    SpriteFrame* picture = title_picture();
    const bool locked = SDL_MUSTLOCK(screen);
    if (locked)
        SDL_LockSurface(screen);
    const ColourMap* map = picture->colour_map;
    if (with_menu) {
        colour_map_from_palette_scaled(picture->palette, &menu_dimmed_map, screen->format, MENU_DIM);
        map = &menu_dimmed_map;
    }
    draw_sprite(0, 0, picture, map, screen->pixels, 0);
    if (with_menu)
        for (const MenuEntry& entry : MENU_ENTRIES)
            text_draw(MENU_TEXT_X, entry.y, &game_font, &font_colour_map, screen->pixels, "%s", entry.text);
    SDL_UpdateRect(screen, 0, 0, 0, 0);
    if (locked)
        SDL_UnlockSurface(screen);
}

void title_screen()
{
    round_watch.mode = WATCH_NONE;
    show_picture(false);
    // Any key-down ends the title, Escape included; releases and every other event are dropped.
    for (;;) {
        stop_signal_check();
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            platform_idle();
        else if (event.type == SDL_KEYDOWN)
            return;
    }
}

int32_t main_menu()
{
    round_watch.mode = WATCH_NONE;
    music_play("mus/menu.ogg", FSOUND_LOOP_NORMAL);
    show_picture(true);
    // Key symbols, not scancodes: only the main-row digits choose; keypad digits have other symbols.
    for (;;) {
        stop_signal_check();
        SDL_Event event;
        if (!SDL_PollEvent(&event)) {
            platform_idle();
            continue;
        }
        if (event.type != SDL_KEYDOWN)
            continue;
        switch (event.key.keysym.sym) {
        case SDLK_1:
            match_run(false, true);
            return 1;
        case SDLK_2:
            match_run(false, false);
            return 2;
        case SDLK_4:
            return 4;
        default:
            break;
        }
    }
}
