// match.cpp -- match progression: the start jingle before every round, backgrounds in turn,
// belts rising in one-player matches, the end poses and the decision to go on.
#include <SDL.h>

#include "app/game.h"
#include "app/platform.h"
#include "game/computer_opponent.h"
#include "game/frame_pace.h"
#include "game/match_flow.h"
#include "render/draw.h"
#include "sound/sound.h"

constexpr int32_t TWO_PLAYER_ROUNDS = 4;
constexpr int32_t ROUNDS_PER_BELT = 3;
constexpr int32_t BACKGROUND_GROUP = 1;
constexpr int32_t BACKGROUND_COUNT = 3;
constexpr int32_t DECISIVE_SHOW_FRAMES = 240;
constexpr int32_t BETWEEN_ROUNDS_SHOW_FRAMES = 60;

// Waits until the jingle has played through, on the stream's position alone: the sound library
// brings a playing stream's position to its length even when the device stalls or is lost, so a
// clock of our own here would only be a second guess in units the game does not know. A length of
// 0 (no sound, or no jingle file) means no wait.
static void wait_for_jingle(uint32_t length)
{
    if (length == 0)
        return;
    while (FSOUND_Stream_GetPosition(music_stream) < length) {
        stop_signal_check();
        platform_idle();
    }
}

static void raise_belt(Fighter* fighter)
{
    if (fighter->belt < BELT_MAX)
        fighter->belt++;
}

void match_run(bool cpu1, bool cpu2)
{
    fighter2.belt = 0;
    fighter2.score = 0;
    fighter1.score = 0;
    fighter1.belt = 0;
    int32_t rounds_completed = 0;
    // The clock at the menu key differs from match to match in play and is the same run after run
    // in the simulated platform, where the same script must give the same match.
    computer_match_start(SDL_GetTicks());

    for (;;) {
        wait_for_jingle(music_play("mus/start.ogg", 0));
        current_background =
            pack_find_frame(&background_pack, BACKGROUND_GROUP, rounds_completed % BACKGROUND_COUNT);
        const int32_t result = round_run(cpu1, cpu2);
        if (result == ROUND_QUIT)
            return;
        rounds_completed++;
        if (cpu2) {
            // The belts rise after the round whatever its outcome, the match's last one included.
            if (rounds_completed % ROUNDS_PER_BELT == 0) {
                raise_belt(&fighter1);
                raise_belt(&fighter2);
            }
            end_poses_by_points();
            if (fighter1.points <= fighter2.points)
                return;
        } else if (rounds_completed == TWO_PLAYER_ROUNDS) {
            end_poses_by_score();
            return;
        } else {
            end_poses_neutral();
        }
    }
}

void end_poses_by_points()
{
    // A tie goes against fighter 1: fighter 2 takes the winning pose.
    fighter_set_move(&fighter1, fighter1.points > fighter2.points ? MOVE_POSE_WIN : MOVE_POSE_LOSE);
    fighter_set_move(&fighter2, fighter2.points >= fighter1.points ? MOVE_POSE_WIN : MOVE_POSE_LOSE);
    round_end_show(DECISIVE_SHOW_FRAMES);
}

void end_poses_by_score()
{
    // Equal scores: both win.
    fighter_set_move(&fighter1, fighter1.score >= fighter2.score ? MOVE_POSE_WIN : MOVE_POSE_LOSE);
    fighter_set_move(&fighter2, fighter2.score >= fighter1.score ? MOVE_POSE_WIN : MOVE_POSE_LOSE);
    round_end_show(DECISIVE_SHOW_FRAMES);
}

void end_poses_neutral()
{
    fighter_set_move(&fighter1, MOVE_POSE_LOSE);
    fighter_set_move(&fighter2, MOVE_POSE_LOSE);
    round_end_show(BETWEEN_ROUNDS_SHOW_FRAMES);
}

void round_end_show(int32_t frames)
{
    const SpriteFrame* background = table_get<SpriteFrame>(background_pack.frames, current_background);
    round_watch.mode = WATCH_SHOW;
    FramePace pace{};
    // At least one frame is shown, whatever the count.
    do {
        pace_frame_start(&pace);
        while (!pace_frame_over(&pace)) {
        }
        stop_signal_check();
        // One queued event per frame is taken and dropped: the fighters only animate now.
        SDL_Event event;
        SDL_PollEvent(&event);

        const bool locked = SDL_MUSTLOCK(screen);
        if (locked)
            SDL_LockSurface(screen);
        draw_sprite(0, 0, background, background->colour_map, screen->pixels, 0);
        fighter_tick(&fighter1);
        fighter_tick(&fighter2);
        fighter_draw(&fighter1, screen->pixels);
        fighter_draw(&fighter2, screen->pixels);
        hud_draw();
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        if (locked)
            SDL_UnlockSurface(screen);
    } while (--frames > 0);
    round_watch.mode = WATCH_NONE;
}
