// fighter_input.cpp -- the two fighters' fixed configuration, keyboard input bits and belt colours.
#include "fighter/fighter.h"

#include "render/screen.h"

// Slot order: up+left, up, up+right, left, right, down+left, down, down+right, attack.
// Bit 1 is "right" and bit 2 "left" here; fighter_read_keys mirrors them into forward and back.
static constexpr uint8_t slot_bits[KEY_SLOTS] = {6, 4, 5, 2, 1, 10, 8, 9, 16};

// Both fighters live from program start to exit. Keys and channels are fixed here; start-up fills
// the character data, the match and the round everything else.
static constexpr Fighter fighter_config(const uint8_t (&keys)[KEY_SLOTS], uint8_t step_channel, uint8_t hit_channel)
{
    Fighter fighter{};
    for (int32_t slot = 0; slot < KEY_SLOTS; slot++)
        fighter.keys[slot] = keys[slot];
    fighter.step_channel = step_channel;
    fighter.hit_channel = hit_channel;
    return fighter;
}

constinit Fighter fighter1 = fighter_config({16, 17, 18, 30, 32, 44, 45, 46, 2}, 1, 2);
constinit Fighter fighter2 = fighter_config({71, 72, 73, 75, 77, 79, 80, 81, 54}, 3, 4);

const BeltColour belt_colours[8] = {
    {128, 128, 128},  // grey
    {227, 227, 0},    // yellow
    {240, 155, 0},    // orange
    {0, 128, 0},      // green
    {0, 0, 128},      // blue
    {128, 64, 0},     // brown
    {0, 0, 0},        // black
    {180, 0, 0},      // red
};

// SDL 1.2 on X11 reports X keycodes, which are the set-1 scancode plus 8 for every key we bind.
int32_t key_code_from_platform(uint8_t platform_scancode)
{
    constexpr int32_t X_KEYCODE_OFFSET = 8;
    int32_t code = static_cast<int32_t>(platform_scancode) - X_KEYCODE_OFFSET;
    if (code < 0 || code >= KEY_STATE_SIZE)
        return -1;
    return code;
}

void fighter_read_keys(Fighter* fighter, const uint8_t* key_state)
{
    uint8_t input = 0;
    for (int32_t slot = 0; slot < KEY_SLOTS; slot++) {
        uint8_t code = fighter->keys[slot];
        if (code < KEY_STATE_SIZE && key_state[code])
            input |= slot_bits[slot];
    }
    // Facing left, right is back and left is forward; both together cancel out.
    if (fighter->facing && (input & (INPUT_FORWARD | INPUT_BACK)))
        input ^= INPUT_FORWARD | INPUT_BACK;
    fighter->input = input;
}

void fighter_apply_belt_colour(Fighter* fighter, int32_t belt)
{
    // Belts stop rising at red; a rank past it keeps the last colour rather than reading past the table.
    if (belt < 0)
        belt = 0;
    if (belt > BELT_MAX)
        belt = BELT_MAX;
    const BeltColour& colour = belt_colours[belt];
    fighter->pack.colour_map.slots[BELT_SLOT] = SDL_MapRGB(screen_format, colour.red, colour.green, colour.blue);
}
