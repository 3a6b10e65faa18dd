// round.cpp -- the round loop: its pacing by event polling, the clock, the pause after a hit,
// the three ways a round ends, and the HUD drawn over every round and round-end frame.
#include <SDL.h>

#include "app/game.h"
#include "app/platform.h"
#include "game/frame_pace.h"
#include "game/match_flow.h"
#include "render/draw.h"
#include "render/font.h"
#include "render/screen.h"

// Round state: cleared or set by every round start, kept up to date by the round's frames.
uint8_t key_state[KEY_STATE_SIZE];
int32_t round_timer;
int32_t current_background;
// What tools see of the loop; lives for the whole program.
RoundWatch round_watch;

constexpr int32_t START_POINTS = 4;

// Both fighters back at their marks; round start and the end of a pause share this.
static void reset_fighters()
{
    fighter_reset(&fighter1, 1);
    fighter_reset(&fighter2, 2);
}

// The frame's input window: every queued event is applied in order, and the loop keeps polling
// until the frame's deadline, which is what paces the round. Returns ROUND_QUIT on Escape, else 0.
static int32_t poll_events_for_one_frame(FramePace* pace)
{
    int32_t result = 0;
    pace_frame_start(pace);
    do {
        SDL_Event event;
        if (!SDL_PollEvent(&event))
            continue;
        if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
            // A code the key table cannot hold (an extended key) changes nothing.
            const int32_t code = key_code_from_platform(event.key.keysym.scancode);
            if (code >= 0)
                key_state[code] = event.type == SDL_KEYDOWN ? 1 : 0;
            if (event.type == SDL_KEYDOWN && event.key.keysym.sym == SDLK_ESCAPE)
                result = ROUND_QUIT;
        }
    } while (!pace_frame_over(pace));
    stop_signal_check();
    return result;
}

int32_t round_run(bool cpu1, bool cpu2)
{
    for (uint8_t& key : key_state)
        key = 0;
    const SpriteFrame* background = table_get<SpriteFrame>(background_pack.frames, current_background);
    fighter_apply_belt_colour(&fighter1, fighter1.belt);
    fighter_apply_belt_colour(&fighter2, fighter2.belt);
    fighter1.points = START_POINTS;
    fighter2.points = START_POINTS;
    reset_fighters();
    round_timer = ROUND_SECONDS;
    int32_t pause = 0;
    int32_t frame_count = 0;
    int32_t result = 0;
    FramePace pace{};

    while (result == 0) {
        round_watch.round_frame++;

        if (pause != 0 && --pause == 0) {
            if (!cpu2) {
                fighter1.points = START_POINTS;
                fighter2.points = START_POINTS;
                reset_fighters();
            } else if (fighter1.points == 0 || fighter2.points == 0) {
                // In a one-player round the knock-out is decided here only, so a fighter at 0
                // points still sees the whole reaction to the blow that floored it.
                result = ROUND_KNOCKOUT;
            } else {
                reset_fighters();
            }
        }
        round_watch.pause = pause;

        // Endings are set in this order so the later one wins: time up over Escape over knock-out.
        const int32_t polled = poll_events_for_one_frame(&pace);
        if (polled != 0)
            result = polled;

        if (pause == 0 && ++frame_count == FRAMES_PER_SECOND) {
            frame_count = 0;
            if (--round_timer == 0)
                result = ROUND_TIME_UP;
        }

        const bool locked = SDL_MUSTLOCK(screen);
        if (locked)
            SDL_LockSurface(screen);
        round_watch.mode = WATCH_ROUND;
        draw_sprite(0, 0, background, background->colour_map, screen->pixels, 0);

        if (cpu1)
            computer_control(&fighter1, &fighter2);
        else
            fighter_read_keys(&fighter1, key_state);
        if (cpu2)
            computer_control(&fighter2, &fighter1);
        else
            fighter_read_keys(&fighter2, key_state);

        fighter_tick(&fighter1);
        fighter_tick(&fighter2);
        fighter_command(&fighter1, &fighter2);
        fighter_command(&fighter2, &fighter1);
        fighter_draw(&fighter1, screen->pixels);
        fighter_draw(&fighter2, screen->pixels);
        hud_draw();
        SDL_UpdateRect(screen, 0, 0, 0, 0);
        if (locked)
            SDL_UnlockSurface(screen);

        // The hit is looked for only after the frame is shown, so the HUD shows it from the next
        // frame on; a hit during a pause starts the pause afresh.
        if (fighters_check_hits(&fighter1, &fighter2) != 0)
            pause = HIT_PAUSE_FRAMES;
    }

    round_watch.mode = WATCH_NONE;
    round_watch.rounds_ended++;
    round_watch.last_result = result;
    return result;
}

// One HUD icon group: what a fighter has taken from its opponent, by the opponent's points left.
// The inner place fills first, the outer one second.
struct IconPlace {
    int32_t x;
    bool two_points;
};
struct IconGroup {
    int32_t count;
    IconPlace places[2];
};

// Indexed by the opponent's points 0..3; any other value shows nothing.
static constexpr IconGroup LEFT_ICONS[4] = {
    {2, {{15, true}, {35, true}}},
    {2, {{15, false}, {35, true}}},
    {1, {{35, true}, {}}},
    {1, {{35, false}, {}}},
};
static constexpr IconGroup RIGHT_ICONS[4] = {
    {2, {{220, true}, {240, true}}},
    {2, {{220, true}, {240, false}}},
    {1, {{220, true}, {}}},
    {1, {{220, false}, {}}},
};
constexpr int32_t ICON_Y = 30;

static void draw_icon_group(const IconGroup* groups, int32_t points, const SpriteFrame* one,
                            const SpriteFrame* two)
{
    if (points < 0 || points > 3)
        return;
    const IconGroup& group = groups[points];
    // Both icons are drawn through the one-point icon's colours.
    for (int32_t i = 0; i < group.count; i++) {
        const IconPlace& place = group.places[i];
        draw_sprite(place.x, ICON_Y, place.two_points ? two : one, one->colour_map, screen->pixels,
                    DRAW_TRANSPARENT);
    }
}

void hud_draw()
{
    text_draw(10, 15, &game_font, &font_colour_map, screen->pixels, "%5d", fighter1.score);
    text_draw(210, 15, &game_font, &font_colour_map, screen->pixels, "%5d", fighter2.score);
    const SpriteFrame* one = pack_frame(&background_pack, 2, 0);
    const SpriteFrame* two = pack_frame(&background_pack, 2, 1);
    draw_icon_group(LEFT_ICONS, fighter2.points, one, two);
    draw_icon_group(RIGHT_ICONS, fighter1.points, one, two);
    text_draw(120, 15, &game_font, &font_colour_map, screen->pixels, "%02d", round_timer);
}
