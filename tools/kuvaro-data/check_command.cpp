// check_command.cpp -- kuvaro-data check: loads a data folder the way the game does at start-up and
// prints one line per problem, so a broken folder is found before the game refuses to start. What
// only costs the game colour or sound (music it cannot read, a second fighter dressed like the
// first) is a note: the game still starts.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "commands.h"
#include "data/character.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "render/screen.h"
#include "sim.h"

namespace {

// The paths the game opens, relative to its working directory.
constexpr const char* FONT_PATH = "fnt/fnt5.ssp";
constexpr const char* BACKGROUND_PATH = "bg/bg.ssp";
constexpr const char* CHARACTER_PATH = "chars/char01.sch";
constexpr const char* MUSIC_PATHS[] = {"mus/menu.ogg", "mus/start.ogg"};

bool report(bool ok, const LoadError& error)
{
    if (!ok)
        std::printf("%s\n", error.text);
    return ok;
}

// The game logs a music file it cannot open and plays on without it, so this is only a note.
void note_unreadable_music(const char* path)
{
    FILE* file = std::fopen(path, "rb");
    if (!file) {
        std::printf("note: %s: cannot be opened (%s); the game plays without this music\n", path,
                    std::strerror(errno));
        return;
    }
    char byte;
    bool read = std::fread(&byte, 1, 1, file) == 1;
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed || !read)
        std::printf("note: %s: %s; the game plays without this music\n", path, failed ? "cannot be read" : "is empty");
}

}  // namespace

int data_check_command(int argc, char** argv)
{
    if (argc != 1) {
        std::fprintf(stderr, "usage: kuvaro-data check DIR\n");
        return 2;
    }
    // The game opens its files relative to the folder it runs in.
    if (chdir(argv[0]) != 0) {
        std::printf("%s: cannot be opened as the data folder (%s)\n", argv[0], std::strerror(errno));
        return 1;
    }
    screen_format = sim_screen_format();
    bool ok = true;
    LoadError error{};

    auto font = std::make_unique<SpritePack>();
    ok &= report(pack_load(FONT_PATH, font.get(), screen_format, &error), error);

    auto background = std::make_unique<SpritePack>();
    if (report(pack_load(BACKGROUND_PATH, background.get(), screen_format, &error), error))
        ok &= report(background_check(background.get(), BACKGROUND_PATH, &error), error);
    else
        ok = false;

    auto fighter = std::make_unique<Fighter>();
    if (!report(character_load(fighter.get(), CHARACTER_PATH, &error), error))
        ok = false;
    else if (!report(character_check_playable(fighter.get(), CHARACTER_PATH, &error), error))
        ok = false;
    else if (!character_alt_palette_is_own(fighter.get(), 1))
        std::printf("note: %s: frame (%u, 1), the second fighter's palette, uses the pack palette; the second "
                    "fighter looks like the first\n", CHARACTER_PATH, ALT_PALETTE_GROUP);

    for (const char* path : MUSIC_PATHS)
        note_unreadable_music(path);

    if (ok)
        std::printf("%s: the game can start\n", argv[0]);
    return ok ? 0 : 1;
}
