// game.cpp -- the entry hook, start-up in its fixed order, the top-level flow and shutdown.
#include "app/game.h"

#include <cstdlib>
#include <initializer_list>

#include "app/crash_log.h"
#include "app/platform.h"
#include "data/character.h"
#include "fighter/fighter.h"
#include "fsound.h"
#include "game/match_flow.h"
#include "render/font.h"
#include "render/screen.h"
#include "sound/sound.h"

SDL_Surface* screen;
bool sound_ok;
SpritePack background_pack;

static const char* const FONT_PATH = "fnt/fnt5.ssp";
static const char* const BACKGROUND_PATH = "bg/bg.ssp";
static const char* const CHARACTER_PATH = "chars/char01.sch";

// SDL could not give us a screen: nothing to show an error on, so the log is all there is.
[[noreturn]] static void fail_platform()
{
    log_write(CRASH_LOG, "%s", SDL_GetError());
    std::exit(-1);
}

// A data file was refused: the log gets the loader's sentence and the game ends as it does when
// SDL fails, after giving the display and the sound device back.
[[noreturn]] static void fail_data(const LoadError& error)
{
    log_write(CRASH_LOG, "%s", error.text);
    if (sound_ok)
        FSOUND_Close();
    SDL_Quit();
    std::exit(-1);
}

void game_init()
{
    platform_start();
    if (SDL_Init(SDL_INIT_TIMER | SDL_INIT_VIDEO) != 0)
        fail_platform();
    screen = SDL_SetVideoMode(320, 240, 16, SDL_FULLSCREEN);
    if (!screen)
        fail_platform();
    SDL_WM_SetCaption("Kuvaro", "KVR");
    SDL_ShowCursor(0);

    screen_format = screen->format;
    screen_set_size(screen->w, screen->h, screen->pitch);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin((screen->w - 256) / 2, (screen->h - 192) / 2);

    if (FSOUND_Init(44100, 32, 2))
        sound_ok = true;
    else
        log_write(CRASH_LOG, "ERROR inicializando sonido: %s", sound_error_text(FSOUND_GetError()));

    LoadError error{};
    if (!font_load(FONT_PATH, &game_font, &error))
        fail_data(error);
    colour_map_fill(255, 235, 101, &font_colour_map, screen->format);
    if (!pack_load(BACKGROUND_PATH, &background_pack, screen_format, &error) ||
        !background_check(&background_pack, BACKGROUND_PATH, &error))
        fail_data(error);
    for (Fighter* fighter : {&fighter1, &fighter2})
        if (!character_load(fighter, CHARACTER_PATH, &error) ||
            !character_check_playable(fighter, CHARACTER_PATH, &error))
            fail_data(error);
    fighter_apply_alt_palette(&fighter2, 1);
}

void game_shutdown()
{
    if (sound_ok) {
        music_stop();
        FSOUND_Close();
    }
    SDL_Quit();
}

extern "C" int SDL_main(int, char*[])
{
    game_init();
    title_screen();
    while (main_menu() != 4) {
    }
    game_shutdown();
    return 0;
}
