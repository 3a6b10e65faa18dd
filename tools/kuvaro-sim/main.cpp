// main.cpp -- kuvaro-sim: the real game (SDL_main) on the simulated platform, headless and on a
// virtual clock, with scripted keys, a frame trace, screenshots and logs. The current directory is
// the data folder, as it is for the game.
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "alloc_count.h"
#include "app/game.h"
#include "game/computer_opponent.h"
#include "fsound_debug.h"
#include "player.h"
#include "run.h"
#include "sim.h"

// Printed unchanged by --help. Every option it lists has a branch in main's loop, and any other
// word is refused with status 2, so a new option needs both a branch and a line here.
static const char* const HELP =
    "usage: kuvaro-sim [options]\n"
    "Runs the game headless on a virtual millisecond clock, with the current directory as its data\n"
    "folder. The exit status is the game's (0; 255 when start-up fails), 3 when --max-ms is passed,\n"
    "2 for bad options or a bad script.\n"
    "\n"
    "  --script FILE       key events, one a line: WHEN down KEY or WHEN up KEY; # starts a comment.\n"
    "                      WHEN is ms=T (once the virtual clock reaches T ms since start) or frame=N\n"
    "                      (during the event polling of the N-th round-loop frame since start,\n"
    "                      counted from 1 over all rounds). KEY is the SDL 1.2 key name: q, 1, escape,\n"
    "                      right shift, [7] (keypad 7), left, space, ...\n"
    "  --trace FILE        one JSON line per frame the round loop or a round-end show presents:\n"
    "                      {\"frame\": N, \"kind\": \"round\"|\"show\", \"ms\": T, \"round_timer\": ..,\n"
    "                      \"pause\": .., \"f1\": {..}, \"f2\": {..}}, where N counts traced frames from 1,\n"
    "                      and {\"round_end\": RESULT, \"frame\": N} when a round returns (N = the last\n"
    "                      traced frame).\n"
    "  --shot N=FILE.png   saves what the N-th screen update since start shows (title = 1, first\n"
    "                      menu = 2, ...) as an 8-bit RGB PNG; may be given many times.\n"
    "  --sound-log FILE    every FSOUND_* call, one a line.\n"
    "  --sdl-log FILE      the SDL start-up and shutdown calls, one a line.\n"
    "  --audio-out FILE    everything the mixer produced, as a 16-bit stereo WAV file.\n"
    "  --no-sound          no sound device: the sound library fails to start.\n"
    "  --idle-cpu          the computer's fighter stands still, keeping its last input (for trying\n"
    "                      the match rules apart from the computer's play).\n"
    "  --player1 KIND      fighter 1 is played by kuvaro-sim: still, random (random keys), walker\n"
    "                      (walks in and attacks when close), through (walks through the\n"
    "                      opponent, stops behind it and stands, again after every reset), spots\n"
    "                      (puts both fighters at the next place of a grid while they bow, then\n"
    "                      stands; the run ends when every place has been played, or at --rounds)\n"
    "                      or cpu (the computer's own play, pressed as keys); it also answers the\n"
    "                      title and the menu, starting one-player matches until --rounds rounds\n"
    "                      have ended.\n"
    "  --spot X1,F1,X2,F2  with --player1 spots: the one place, at every bow: fighter 1 at x X1\n"
    "                      facing F1 (left or right), fighter 2 at X2 facing F2.\n"
    "  --player1-belt B    with --player1 cpu: fighter 1's computer plays at belt B; its dice are\n"
    "                      its own, drawn from --player-seed.\n"
    "  --players N         with --player1: 1 starts one-player matches (the default), 2 two-player\n"
    "                      matches, where fighter 2 is played by --player2.\n"
    "  --player2 KIND      in two-player matches fighter 2 is played by kuvaro-sim: still (the\n"
    "                      default) or random, with dice of its own drawn from --player-seed.\n"
    "  --rounds N          with --player1: how many rounds to play before choosing 4 (default 100).\n"
    "  --player-seed N     with --player1: the seed of the player's random choices (default 1).\n"
    "  --cpu-belt B        the computer plays at belt B (0 grey .. 7 red) whatever its belt shows.\n"
    "  --cpu-seed N        every match seeds the computer's dice with N, not with the clock.\n"
    "  --results FILE      one JSON line per round end: result, both fighters' points and scores,\n"
    "                      the longest run of round frames in which fighter 2 faced away\n"
    "                      (f2_longest_away), the longest run of frames of play (no pause, no\n"
    "                      bow) in which fighter 1 held no key and nobody scored (f1_idle_longest;\n"
    "                      idle_spot: where the spots player had put the fighters then), and the\n"
    "                      most turns fighter 2 made in any 600 round frames (f2_most_turns).\n"
    "  --count-allocs FILE at exit, writes how many heap allocations the game made after start-up\n"
    "                      and how many of them in play (round frames and round-end shows), as JSON,\n"
    "                      with the call stack of the first one in play.\n"
    "  --fail-init TEXT    SDL_Init fails with the error text TEXT.\n"
    "  --fail-video TEXT   SDL_SetVideoMode fails with the error text TEXT.\n"
    "  --signal T=NAME     raise SIGNAME (TERM or INT) as soon as the game reads the virtual clock\n"
    "                      at T ms or later, as a logout or Ctrl+C would send it.\n"
    "  --max-ms T          stop with status 3 once the virtual clock passes T ms (default 3600000).\n"
    "  --help              this text.\n"
    "\n"
    "Virtual time: every SDL_PollEvent, SDL_GetTicks and sound position query moves the clock on by\n"
    "1 ms; a round frame and a round-end show frame each last 16 ms.\n";

// Format takes one or two %s. B defaults to "", so a format with one %s simply leaves it unused.
// It exits with status 2 through std::exit. At_exit is only registered after the option loop, so a
// refusal while parsing never runs run_finish or writes an allocation count.
[[noreturn]] static void refuse(const char* format, const char* a, const char* b = "")
{
    std::fprintf(stderr, "kuvaro-sim: ");
    std::fprintf(stderr, format, a, b);
    std::fprintf(stderr, "\nkuvaro-sim --help lists the options.\n");
    std::exit(2);
}

// Demanding a digit first rejects null, empty text, a leading space or sign, and "+5". Without
// this, strtoul would accept "-1" and wrap it to a huge value. Errno catches overflow, *end
// rejects trailing text such as "12x", and max bounds the rest. For example, "4294967296" parses
// without ERANGE where unsigned long is 64 bits, but fails v > 0xFFFFFFFF.
static bool parse_count(const char* text, unsigned long max, unsigned long* value)
{
    if (!text || *text < '0' || *text > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text, &end, 10);
    if (errno != 0 || *end != '\0' || v > max)
        return false;
    *value = v;
    return true;
}

// The number is the text before the first '=', and the file name is everything after it. "3=a.png"
// gives n 3 and "a.png", so a file name may itself hold '='. "=a.png" (empty number), "3=" (no
// file) and "0=a.png" are refused. The limit 0x7FFFFFFF keeps n within int.
static void add_shot(const char* shot_text)
{
    const char* equals = std::strchr(shot_text, '=');
    unsigned long n = 0;
    std::string number = equals ? std::string(shot_text, equals) : std::string();
    if (!equals || equals[1] == '\0' || !parse_count(number.c_str(), 0x7FFFFFFF, &n) || n == 0)
        refuse("--shot wants N=FILE.png with N counted from 1, not \"%s\".", shot_text);
    // Known now rather than after a long run: the file can be created.
    FILE* probe = std::fopen(equals + 1, "wb");
    if (!probe)
        refuse("%s cannot be created: %s.", equals + 1, std::strerror(errno));
    std::fclose(probe);
    // The probe file is removed again, so nothing stays behind if the run never reaches that
    // screen update. A file already at that path is truncated and then deleted here.
    std::remove(equals + 1);
    run_state.shots.push_back({static_cast<int>(n), equals + 1, false});
}

// "5000=TERM" raises SIGTERM at virtual ms 5000. The name must be exactly TERM or INT, with no SIG
// prefix. Only one signal is kept, so a later --signal replaces an earlier one. T is bounded by
// 0xFFFFFFFF, so the uint32_t cast below loses nothing.
static void take_signal(const char* signal_text)
{
    const char* equals = std::strchr(signal_text, '=');
    unsigned long ms = 0;
    const std::string number = equals ? std::string(signal_text, equals) : std::string();
    const std::string name = equals ? std::string(equals + 1) : std::string();
    if (!equals || !parse_count(number.c_str(), 0xFFFFFFFFul, &ms) || (name != "TERM" && name != "INT"))
        refuse("--signal wants T=TERM or T=INT with T in virtual ms, not \"%s\".", signal_text);
    run_state.signal = name == "TERM" ? SIGTERM : SIGINT;
    run_state.signal_ms = static_cast<uint32_t>(ms);
}

// X1,F1,X2,F2 with F left or right.
static void take_spot(const char* spot_text)
{
    // Each pass cuts one comma-separated part. Even parts are x positions checked against
    // FIGHTER_MIN_X..FIGHTER_MAX_X, and odd parts are a facing. "20,right,100,left" gives values
    // {20, 0, 100, 1}.
    int32_t values[4] = {};
    const char* at = spot_text;
    for (int i = 0; i < 4; i++) {
        const char* end = std::strchr(at, ',');
        const std::string part = end ? std::string(at, end) : std::string(at);
        unsigned long x = 0;
        const bool facing = i % 2 == 1 && (part == "right" || part == "left");
        const bool place = i % 2 == 0 && parse_count(part.c_str(), FIGHTER_MAX_X, &x) && x >= FIGHTER_MIN_X;
        // (i < 3) != (end != nullptr) requires a comma after each of the first three parts and
        // none after the fourth. "1,left,2" and "1,left,2,right,3" are both refused.
        if (!(facing || place) || (i < 3) != (end != nullptr))
            refuse("--spot wants X1,F1,X2,F2 with x from 15 to 241 and F left or right, not \"%s\".", spot_text);
        // A facing is stored as 1 for left and 0 for right, the same encoding the players compare
        // with facing == 0 for rightward moves.
        values[i] = facing ? (part == "left" ? 1 : 0) : static_cast<int32_t>(x);
        at = end ? end + 1 : at;
    }
    // Setting spot_given stops choose_spots from walking the grid and makes it place both fighters
    // at this one spot at every bow.
    player_state.spot = {values[0], values[1], values[2], values[3]};
    player_state.spot_given = true;
}

// Stays null unless --count-allocs is given. Both at_exit and the call to alloc_count_start test
// it.
static const char* count_allocs_path = nullptr;

// Registered both for exit and for quick_exit, so results are closed and counts written however
// the game ends. A failed write is only reported on stderr and leaves the exit status as it was.
static void at_exit()
{
    run_finish();
    if (count_allocs_path && !alloc_count_write(count_allocs_path))
        std::fprintf(stderr, "kuvaro-sim: %s cannot be written; the allocations are not counted.\n",
                     count_allocs_path);
}

int main(int argc, char* argv[])
{
    // 3600000 ms is one hour of virtual time.
    unsigned long max_ms = 3600000;
    bool rounds_given = false;
    player_state.rounds_wanted = 100;
    player_state.random = 1;
    for (int i = 1; i < argc; i++) {
        std::string option = argv[i];
        std::string value;
        bool has_value = false;
        // "--name=value" is split at its first '=', so "--shot=2=a.png" gives option "--shot" with
        // value "2=a.png". Words not starting with "--", such as "-h", are never split.
        if (option.starts_with("--") && option.find('=') != std::string::npos) {
            value = option.substr(option.find('=') + 1);
            option = option.substr(0, option.find('='));
            has_value = true;
        }
        // Returns the inline value when there is one. Otherwise it returns the next argument and
        // advances i so the loop does not read that argument as an option. A missing value is
        // refused.
        auto take = [&]() -> const char* {
            if (has_value)
                return value.c_str();
            if (i + 1 >= argc)
                refuse("%s needs a value.", option.c_str());
            return argv[++i];
        };
        // Returns before the game starts. Options given before --help have already acted, so files
        // they name may already have been created.
        if (option == "--help" || option == "-h") {
            std::fputs(HELP, stdout);
            return 0;
        } else if (option == "--script") {
            std::vector<ScriptEvent> events;
            LoadError error{};
            // A bad script exits with 2 directly, printing the loader's error text without the
            // --help hint that refuse adds.
            if (!script_load(take(), &events, &error)) {
                std::fprintf(stderr, "kuvaro-sim: %s\n", error.text);
                return 2;
            }
            run_take_script(events);
        } else if (option == "--trace") {
            const char* path = take();
            // A repeated --trace closes the earlier file, so the last path wins. The earlier file
            // remains, empty.
            if (run_state.trace)
                std::fclose(run_state.trace);
            run_state.trace = std::fopen(path, "w");
            if (!run_state.trace)
                refuse("%s cannot be created: %s.", path, std::strerror(errno));
        } else if (option == "--shot") {
            add_shot(take());
        } else if (option == "--sound-log") {
            fsound_call_log_open(take());
        } else if (option == "--sdl-log") {
            const char* path = take();
            if (!sim_set_call_log(path))
                refuse("%s cannot be created: %s.", path, std::strerror(errno));
        } else if (option == "--audio-out") {
            const char* path = take();
            if (!sim_set_audio_capture(path))
                refuse("%s cannot be created: %s.", path, std::strerror(errno));
        } else if (option == "--no-sound") {
            sim_set_no_sound(true);
        } else if (option == "--idle-cpu") {
            computer_idle = true;
        } else if (option == "--player1") {
            const std::string kind = take();
            if (kind == "still")
                player_state.kind = PLAYER_STILL;
            else if (kind == "random")
                player_state.kind = PLAYER_RANDOM;
            else if (kind == "walker")
                player_state.kind = PLAYER_WALKER;
            else if (kind == "through")
                player_state.kind = PLAYER_THROUGH;
            else if (kind == "spots")
                player_state.kind = PLAYER_SPOTS;
            else if (kind == "cpu")
                player_state.kind = PLAYER_CPU;
            else
                refuse("--player1 wants still, random, walker, through, spots or cpu, not \"%s\".", kind.c_str());
        } else if (option == "--spot") {
            take_spot(take());
        } else if (option == "--player2") {
            const std::string kind = take();
            if (kind == "still")
                player_state.second.kind = PLAYER_STILL;
            else if (kind == "random")
                player_state.second.kind = PLAYER_RANDOM;
            else
                refuse("--player2 wants still or random, not \"%s\".", kind.c_str());
        } else if (option == "--players") {
            const std::string players = take();
            if (players != "1" && players != "2")
                refuse("--players wants 1 or 2, not \"%s\".", players.c_str());
            // "1" or "2" becomes the number 1 or 2.
            player_state.players = players[0] - '0';
        } else if (option == "--count-allocs") {
            // The probe opens with "w", leaving an empty file at the path until alloc_count_write
            // fills it at exit.
            count_allocs_path = take();
            FILE* probe = std::fopen(count_allocs_path, "w");
            if (!probe)
                refuse("%s cannot be created: %s.", count_allocs_path, std::strerror(errno));
            std::fclose(probe);
        } else if (option == "--rounds") {
            const char* text = take();
            unsigned long rounds = 0;
            // Zero rounds is refused. Work_the_menu compares rounds_ended with rounds_wanted and
            // would choose 4 at once.
            if (!parse_count(text, 1000000ul, &rounds) || rounds == 0)
                refuse("--rounds wants a number of rounds from 1 to 1000000, not \"%s\".", text);
            player_state.rounds_wanted = static_cast<int>(rounds);
            rounds_given = true;
        } else if (option == "--player-seed") {
            const char* text = take();
            unsigned long seed = 0;
            if (!parse_count(text, 0xFFFFFFFFul, &seed))
                refuse("--player-seed wants a number from 0 to 4294967295, not \"%s\".", text);
            // Or-ing in 1 keeps the xorshift state in roll from ever being 0, which roll would
            // keep at 0 forever. It also makes each pair of seeds equal: 0 and 1 both give 1, and
            // 2 and 3 both give 3.
            player_state.random = static_cast<uint32_t>(seed) | 1u;
        } else if (option == "--cpu-belt" || option == "--player1-belt") {
            // The computer's belt for fighter 2, or for fighter 1 when it plays that one too.
            const char* text = take();
            unsigned long belt = 0;
            if (!parse_count(text, BELT_MAX, &belt))
                refuse("%s wants a belt from 0 to 7, not \"%s\".", option.c_str(), text);
            // Slot 1 is fighter 2's computer (--cpu-belt) and slot 0 is fighter 1's
            // (--player1-belt). The check at 521 treats a negative slot 0 as not given.
            computer_belt_override[option == "--cpu-belt" ? 1 : 0] = static_cast<int32_t>(belt);
        } else if (option == "--cpu-seed") {
            const char* text = take();
            unsigned long seed = 0;
            if (!parse_count(text, 0xFFFFFFFFul, &seed))
                refuse("--cpu-seed wants a number from 0 to 4294967295, not \"%s\".", text);
            // Stored widened to int64_t, so every seed from 0 to 4294967295 fits unchanged.
            computer_seed_override = static_cast<int64_t>(seed);
        } else if (option == "--results") {
            const char* path = take();
            player_state.results = std::fopen(path, "w");
            if (!player_state.results)
                refuse("%s cannot be created: %s.", path, std::strerror(errno));
        } else if (option == "--fail-init") {
            sim_fail_init(take());
        } else if (option == "--fail-video") {
            sim_fail_video(take());
        } else if (option == "--signal") {
            take_signal(take());
        } else if (option == "--max-ms") {
            const char* text = take();
            // Zero is refused, and the 0xFFFFFFFF bound makes the uint32_t cast at 530 exact.
            if (!parse_count(text, 0xFFFFFFFFul, &max_ms) || max_ms == 0)
                refuse("--max-ms wants a number of milliseconds from 1 to 4294967295, not \"%s\".", text);
        } else {
            // Prints the whole word as given, including any "=value".
            refuse("\"%s\" is not an option.", argv[i]);
        }
    }
    // These cross-option checks run after the loop, so the order in which options are given does
    // not matter. Fighter 2's player and two-player matches both need --player1, because only that
    // player works the title and menu.
    if ((player_state.players == 2 || player_state.second.kind != PLAYER_NONE) && player_state.kind == PLAYER_NONE)
        refuse("%s needs --player1, which works the menu.", player_state.players == 2 ? "--players 2" : "--player2");
    // With no --spot and no --rounds, the round limit is raised out of reach. Choose_spots then
    // ends the run by setting rounds_wanted to rounds_ended once spot_next passes spot_count().
    if (player_state.kind == PLAYER_SPOTS && !player_state.spot_given && !rounds_given)
        player_state.rounds_wanted = 1000000;  // the grid decides when the run ends
    // When both mistakes are present, only the --spot one is named.
    if ((player_state.spot_given && player_state.kind != PLAYER_SPOTS) ||
        (computer_belt_override[0] >= 0 && player_state.kind != PLAYER_CPU))
        refuse("%s needs %s.", player_state.spot_given ? "--spot" : "--player1-belt",
               player_state.spot_given ? "--player1 spots" : "--player1 cpu");
    // Fighter 2's dice start elsewhere than fighter 1's, from the same seed; so do those of a
    // computer playing fighter 1.
    player_state.second.random = (player_state.random * 0x9E3779B1u) | 1u;
    // Set only for --player1 cpu, from the player seed. Choose_cpu is the only place fighter 1's
    // computer plays.
    if (player_state.kind == PLAYER_CPU)
        computer_dice_mix[0] = player_state.random * 0x85EBCA6Bu;
    sim_set_deadline(static_cast<uint32_t>(max_ms));
    // The game ends the process itself when start-up fails (exit), the time limit with quick_exit.
    std::atexit(at_exit);
    std::at_quick_exit(at_exit);

    // Started after option parsing, so the work of setting up kuvaro-sim comes before counting
    // begins. Alloc_count_start also makes backtrace's first, allocating call now.
    if (count_allocs_path)
        alloc_count_start();

    // The game sees only its own name, so none of kuvaro-sim's options reach it. Name is a
    // writable array because argv is char*.
    char name[] = "kuvaro";
    char* game_argv[] = {name, nullptr};
    // The game's return value becomes the process's exit status, as the help text states.
    return SDL_main(1, game_argv);
}
