// scenario_data.h -- a minimal playable data folder for whole-game runs: plain-colour pictures whose
// pixels say what is under them, a digit font that a screenshot can be read back from, and a tiny
// character with only the fixed moves plus whatever moves a scenario adds.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "data/data_writer.h"

struct Rgb {
    int r, g, b;
};

// Colours of the folder's pictures, far apart from each other and from the text colour.
constexpr Rgb TITLE_COLOUR = {200, 100, 40};
constexpr Rgb MENU_COLOUR = {100, 50, 20};  // the title at half brightness
constexpr Rgb BACKGROUND_COLOURS[3] = {{0, 0, 200}, {0, 160, 0}, {160, 0, 160}};
constexpr Rgb ICON_COLOUR = {250, 250, 250};
constexpr Rgb TEXT_COLOUR = {255, 235, 101};
constexpr Rgb FIGHTER1_BODY = {255, 128, 0};
constexpr Rgb FIGHTER2_BODY = {0, 255, 255};
constexpr Rgb BELT_GREY = {128, 128, 128};
constexpr Rgb BELT_YELLOW = {227, 227, 0};

// Fighter picture: FIGHTER_WIDTH x FIGHTER_HEIGHT with the hot spot in the middle of the bottom row;
// body colour everywhere but a band of palette index 239 (the belt).
constexpr int FIGHTER_WIDTH = 20;
constexpr int FIGHTER_HEIGHT = 40;
constexpr int FIGHTER_BELT_ROW = 20;  // rows 20..22 of the picture
// Icons: one point 6 wide, two points 14 wide, both 6 tall, hot spot top left.
constexpr int ICON_ONE_WIDTH = 6;
constexpr int ICON_TWO_WIDTH = 14;
// Digit glyphs: 4 wide and 10 tall; digit d lights row d only, so the digit reads off one column.
constexpr int GLYPH_WIDTH = 4;
constexpr int GLYPH_HEIGHT = 10;

// Id of the attack move attack_move() makes: triggered by the attack key alone from stance 0.
constexpr uint16_t ATTACK_MOVE_ID = 40;

// A one-step attack lasting `duration` frames whose box reaches 120 pixels forward: from the start
// marks (100 apart) it lands on every frame it lasts. With the ideal distance 100 each hit is full
// (`score_value`, 2 points); with any other far enough off it is half (score_value / 2, 1 point).
// Attack class 0, so the defender plays no reaction.
MoveSource attack_move(int16_t duration, int16_t score_value, int16_t ideal_distance = 100);

struct ScenarioData {
    std::vector<MoveSource> extra_moves;
    bool menu_music = false;      // writes mus/menu.ogg
    bool jingle = false;          // writes mus/start.ogg
    double jingle_seconds = 0.25;
    // false: the second fighter's palette frame uses the pack palette, so fighter 2 wears
    // FIGHTER1_BODY too.
    bool second_fighter_recoloured = true;
};

// Writes fnt/fnt5.ssp, bg/bg.ssp, chars/char01.sch and the asked-for music into dir.
// Music needs sox; returns false (with the reason in *why) when it cannot be made.
bool scenario_write_data(const std::string& dir, const ScenarioData& data, std::string* why = nullptr);
