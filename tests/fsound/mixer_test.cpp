// mixer_test.cpp -- how channels add up: saturation instead of wrap-around, a new sound replacing
// the old on a busy channel, channels mixing together.
#include "fsound_fixture.h"

class Mixer : public SoundLibrary {
protected:
    // Builds a mono 44100 Hz, 16-bit sample holding `frames` copies of `value`. The image is
    // destroyed on return, so the loaded sample must not depend on it.
    FSOUND_SAMPLE* constant(int16_t value, int frames)
    {
        std::vector<uint8_t> image = wav_image(1, 44100, 16, std::vector<int16_t>(static_cast<size_t>(frames), value));
        return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(image.data()), 0x8029,
                                  static_cast<unsigned int>(image.size()));
    }
};

TEST_F(Mixer, loud_channels_saturate_instead_of_wrapping)
{
    struct Case {
        int16_t value;
        int16_t expected;
    } cases[] = {{30000, 32767}, {-30000, -32768}, {10000, 30000}};
    for (const Case& c : cases) {
        FSOUND_SAMPLE* s = constant(c.value, 1000);
        ASSERT_NE(s, nullptr);
        for (int channel = 1; channel <= 3; ++channel)
            FSOUND_PlaySound(channel, s);
        std::vector<int16_t> out = mix_frames(1000);
        for (int16_t v : out)
            ASSERT_EQ(v, c.expected) << c.value;
    }
}

TEST_F(Mixer, new_sound_on_a_busy_channel_replaces_the_old)
{
    FSOUND_SAMPLE* low = constant(1000, 2000);
    FSOUND_SAMPLE* high = constant(3000, 500);
    FSOUND_PlaySound(1, low);
    std::vector<int16_t> before = mix_frames(100);
    EXPECT_EQ(before[0], 1000);
    FSOUND_PlaySound(1, high);
    std::vector<int16_t> after = mix_frames(1000);
    EXPECT_EQ(after[0], 3000);
    EXPECT_EQ(after[2 * 499], 3000);
    // Had the low sound resumed, it would be at its frame 600 of 2000 and give 1000 here, not 0.
    EXPECT_EQ(after[2 * 500], 0);  // the first sound does not come back
}

TEST_F(Mixer, channels_add_and_any_request_size_is_served)
{
    FSOUND_SAMPLE* a = constant(100, 700);
    FSOUND_SAMPLE* b = constant(-40, 300);
    FSOUND_PlaySound(1, a);
    FSOUND_PlaySound(4, b);
    // The chunk size of 37 does not divide 1000, so the mix is 27 calls of 37 frames and a final
    // call of 1. Frames 0 to 299 carry 100 - 40 = 60, frames 300 to 699 carry 100, and later
    // frames carry 0.
    std::vector<int16_t> out = mix_frames(1000, 37);
    EXPECT_EQ(out[0], 60);
    EXPECT_EQ(out[2 * 299 + 1], 60);
    EXPECT_EQ(out[2 * 300], 100);
    EXPECT_EQ(out[2 * 699], 100);
    EXPECT_EQ(out[2 * 700], 0);
}
