// draw_content_test.cpp -- the game's own pictures, drawn as the game draws them, leave the same screen
// byte for byte whichever row walkers draw them: every frame of the karateka in both fighters'
// colours, at both ends of the ring and in the middle, facing both ways, over each round background,
// and the menu's dimmed picture.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "data/character.h"
#include "data/sprite_pack.h"
#include "fighter/fighter.h"
#include "render/draw.h"
#include "render/draw_walk.h"
#include "render/screen.h"
#include "sim.h"

namespace {

constexpr int SCREEN_W = 320;
constexpr int SCREEN_H = 240;

struct Content {
    SpritePack background;
    Fighter fighters[2];
    std::string error;  // empty when everything loaded
};

// Loaded once: packs stay where they are loaded, since frames point into them.
Content& content()
{
    static Content* loaded = [] {
        auto* c = new Content{};
        const std::string dir = std::string(KUVARO_BIN_DIR) + "/data";
        screen_format = sim_screen_format();
        LoadError error{};
        bool ok = pack_load((dir + "/bg/bg.ssp").c_str(), &c->background, screen_format, &error);
        for (Fighter& f : c->fighters)
            ok = ok && character_load(&f, (dir + "/chars/char01.sch").c_str(), &error);
        if (!ok) {
            c->error = error.text;
            return c;
        }
        // As a round has them: the second fighter in its own colours, both with a belt.
        fighter_apply_alt_palette(&c->fighters[1], 1);
        fighter_apply_belt_colour(&c->fighters[0], 3);
        fighter_apply_belt_colour(&c->fighters[1], 6);
        return c;
    }();
    return *loaded;
}

// One screen as draw_sprite leaves it after the draws, by the chosen walkers.
template <typename Draws>
std::vector<uint16_t> screen_after(bool wide, const Draws& draws)
{
    const bool saved = draw_wide;
    draw_wide = wide;
    std::vector<uint16_t> screen(SCREEN_W * SCREEN_H, 0x5A5A);
    draws(screen.data());
    draw_wide = saved;
    return screen;
}

long first_difference(const std::vector<uint16_t>& a, const std::vector<uint16_t>& b)
{
    for (size_t i = 0; i < a.size(); i++)
        if (a[i] != b[i])
            return static_cast<long>(i);
    return -1;
}

TEST(DrawContent, RoundPicturesAreTheSameWhicheverWalkersDrawThem)
{
    if (!draw_wide_supported())
        GTEST_SKIP() << "this processor has only the portable walkers";
    Content& c = content();
    if (!c.error.empty())
        GTEST_SKIP() << "the built data folder does not load: " << c.error;
    screen_set_size(SCREEN_W, SCREEN_H, SCREEN_W * 2);
    screen_set_clip(0, 0, 255, 191);
    screen_set_origin(32, 24);

    int compared = 0;
    for (Fighter& fighter : c.fighters)
        for (int32_t i = 0; i < fighter.pack.frames->count; i++) {
            const SpriteFrame* frame = table_get<SpriteFrame>(fighter.pack.frames, i);
            if (frame->group == ALT_PALETTE_GROUP)
                continue;
            const SpriteFrame* background = pack_frame(&c.background, 1, i % 3);
            ASSERT_NE(background, nullptr);
            for (int32_t x : {FIGHTER_MIN_X, 128, FIGHTER_MAX_X})
                for (int32_t facing : {0, 1})
                    for (int32_t y : {GROUND_Y, GROUND_Y - 32}) {
                        auto draws = [&](uint16_t* pixels) {
                            draw_sprite(0, 0, background, background->colour_map, pixels, 0);
                            draw_sprite(x, y, frame, frame->colour_map, pixels, DRAW_TRANSPARENT | facing);
                        };
                        long at = first_difference(screen_after(false, draws), screen_after(true, draws));
                        ASSERT_EQ(at, -1) << "frame (" << frame->group << ", " << frame->index << ") at (" << x
                                          << ", " << y << ") facing " << facing << ": first different pixel at ("
                                          << at % SCREEN_W << ", " << at / SCREEN_W << ")";
                        compared++;
                    }
        }
    EXPECT_GT(compared, 0);

    // The menu draws the title picture through a map at half brightness, built on the spot.
    const SpriteFrame* title = pack_frame(&c.background, 0, 0);
    ASSERT_NE(title, nullptr);
    ColourMap dimmed;
    colour_map_from_palette_scaled(title->palette, &dimmed, screen_format, 0.5f);
    auto menu = [&](uint16_t* pixels) { draw_sprite(0, 0, title, &dimmed, pixels, 0); };
    EXPECT_EQ(first_difference(screen_after(false, menu), screen_after(true, menu)), -1);
}

}  // namespace
