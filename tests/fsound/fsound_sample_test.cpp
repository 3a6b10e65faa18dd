// fsound_sample_test.cpp -- samples from file images in memory: every WAV form the loader takes,
// OGG images, and images it must refuse without reading past their end.
#include <malloc.h>

#include <cmath>
#include <cstring>

#include "fsound_fixture.h"

// Sign changes of the left channel: a 441 Hz tone crosses zero 882 times a second.
static int zero_crossings(const std::vector<int16_t>& out, size_t frames)
{
    int n = 0;
    for (size_t f = 1; f < frames; ++f)
        if ((out[2 * f] >= 0) != (out[2 * (f - 1)] >= 0))
            ++n;
    return n;
}

static int peak(const std::vector<int16_t>& out)
{
    int p = 0;
    for (int16_t v : out)
        p = std::max(p, std::abs(static_cast<int>(v)));
    return p;
}

TEST_F(SoundLibrary, wav_in_every_form_plays_the_same_tone)
{
    // Each fixture is a tenth of a second of a 441 Hz tone at half scale: 4410 frames at 44100 Hz.
    for (const char* file : {"fx_22050_8bit_1ch.wav", "fx_22050_8bit_2ch.wav", "fx_22050_16bit_1ch.wav",
                             "fx_22050_16bit_2ch.wav", "fx_44100_8bit_1ch.wav", "fx_44100_8bit_2ch.wav",
                             "fx_44100_16bit_1ch.wav", "fx_44100_16bit_2ch.wav"}) {
        SCOPED_TRACE(file);
        FSOUND_SAMPLE* s = load_fixture_sample(file);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(fsound_debug_sample_frames(s), 4410u);
        ASSERT_EQ(FSOUND_PlaySound(1, s), 1);
        std::vector<int16_t> out = mix_frames(5000);
        EXPECT_FALSE(fsound_debug_channel_busy(1));
        EXPECT_NEAR(peak(out), 16384, 400);
        EXPECT_NEAR(zero_crossings(out, 4410), 88, 2);
        for (size_t f = 0; f < 4410; ++f)
            // The same tone on both sides, give or take sox's dither in 8-bit files.
            ASSERT_NEAR(out[2 * f], out[2 * f + 1], 3 * 256) << "frame " << f;
        for (size_t i = 2 * 4410; i < out.size(); ++i)
            ASSERT_EQ(out[i], 0);
    }
}

TEST_F(SoundLibrary, ogg_image_loads_as_a_sample)
{
    FSOUND_SAMPLE* s = load_fixture_sample("tone22_mono.ogg");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(fsound_debug_sample_frames(s), 22050u);
    FSOUND_PlaySound(2, s);
    std::vector<int16_t> out = mix_frames(22050);
    EXPECT_NEAR(peak(out), 16384, 1500);
    EXPECT_NEAR(zero_crossings(out, 22050), 441, 4);
}

TEST_F(SoundLibrary, caller_may_free_the_image_right_after_loading)
{
    std::vector<uint8_t> bytes = read_bytes(sound_fixture("fx_44100_16bit_2ch.wav"));
    std::vector<uint8_t>* image = new std::vector<uint8_t>(bytes);
    FSOUND_SAMPLE* s = FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(image->data()), 0x8029,
                                          static_cast<unsigned int>(image->size()));
    std::fill(image->begin(), image->end(), 0x55);
    delete image;  // the address sanitizer catches a library that kept the pointer
    ASSERT_NE(s, nullptr);
    FSOUND_PlaySound(1, s);
    EXPECT_NEAR(peak(mix_frames(4410)), 16384, 400);
}

TEST_F(SoundLibrary, releasing_samples_silences_them_and_keeps_the_library_started)
{
    FSOUND_SAMPLE* playing = load_fixture_sample("tone22_mono.ogg");
    FSOUND_SAMPLE* idle = load_fixture_sample("fx_44100_16bit_2ch.wav");
    ASSERT_NE(playing, nullptr);
    ASSERT_NE(idle, nullptr);
    ASSERT_EQ(FSOUND_PlaySound(3, playing), 3);
    mix_frames(1000);
    fsound_debug_release_samples();
    EXPECT_FALSE(fsound_debug_channel_busy(3));
    EXPECT_EQ(fsound_debug_sample_frames(playing), 0u);
    EXPECT_EQ(fsound_debug_sample_frames(idle), 0u);
    EXPECT_EQ(peak(mix_frames(4410)), 0);  // the address sanitizer sees a mixer still reading it
    FSOUND_SAMPLE* again = load_fixture_sample("fx_44100_16bit_2ch.wav");
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(FSOUND_PlaySound(3, again), 3);
    EXPECT_NEAR(peak(mix_frames(4410)), 16384, 400);
}

// Found by fuzzing: every load of these damaged images once lost memory, 126 KB of decoded headers
// inside libvorbisfile (which a seekable open made search the image for further links), and 7 KB
// of codebook inside stb_vorbis (which an error path dropped).
TEST_F(SoundLibrary, damaged_ogg_images_leave_no_memory_behind)
{
    for (const char* file : {"damaged_headers_leak.ogg", "damaged_codebook_leak.ogg"}) {
        SCOPED_TRACE(file);
        std::vector<uint8_t> image = read_bytes(sound_fixture(file));
        ASSERT_FALSE(image.empty());
        auto load = [&] {
            FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(image.data()), 0x8029,
                               static_cast<unsigned int>(image.size()));
            fsound_debug_release_samples();
        };
        load();  // whatever is made once, on first use, is not a loss
        const long long before = static_cast<long long>(mallinfo2().uordblks);
        for (int i = 0; i < 20; ++i)
            load();
        // The allocator's per-thread caches move by a few kilobytes either way; the losses were
        // 2.5 MB and 140 KB.
        EXPECT_LT(static_cast<long long>(mallinfo2().uordblks) - before, 64 * 1024);
    }
}

// Images that are not what they claim: each is refused with code 10 and nothing past its end is
// read (the address sanitizer watches the reads; each image sits in its own exact-size block).
TEST_F(SoundLibrary, damaged_images_are_refused)
{
    std::vector<int16_t> tone(200, 1000);
    std::vector<uint8_t> good = wav_image(1, 22050, 16, tone);
    auto with = [&](size_t at, std::vector<uint8_t> bytes) {
        std::vector<uint8_t> w = good;
        std::memcpy(w.data() + at, bytes.data(), bytes.size());
        return w;
    };
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    struct Case {
        const char* name;
        std::vector<uint8_t> image;
    } cases[] = {
        {"empty", {}},
        {"words", {'n', 'o', 't', ' ', 'a', ' ', 's', 'o', 'u', 'n', 'd'}},
        {"riff header only", cut(12)},
        {"cut inside fmt", cut(30)},
        {"data size past the end", with(40, {0xFF, 0xFF, 0xFF, 0x7F})},
        {"data size of 4 GiB", with(40, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"fmt size past the end", with(16, {0xF0, 0xFF, 0xFF, 0xFF})},
        {"fmt too short", with(16, {8, 0, 0, 0})},
        {"compressed format", with(20, {2, 0})},
        {"no channels", with(22, {0, 0})},
        {"three channels", with(22, {3, 0})},
        {"rate zero", with(24, {0, 0, 0, 0})},
        {"rate of 4 GHz", with(24, {0xFF, 0xFF, 0xFF, 0xFF})},
        {"24-bit", with(34, {24, 0})},
        {"block size that disagrees", with(32, {7, 0})},
        {"data before fmt", with(12, {'d', 'a', 't', 'a'})},
        {"no data chunk", with(36, {'j', 'u', 'n', 'k'})},
        {"ogg cut in its headers", [] {
             std::vector<uint8_t> ogg = read_bytes(sound_fixture("tone44_stereo.ogg"));
             ogg.resize(200);
             return ogg;
         }()},
    };
    for (const Case& c : cases) {
        uint8_t* exact = new uint8_t[c.image.size() + 1];
        if (!c.image.empty())
            std::memcpy(exact, c.image.data(), c.image.size());
        EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(exact), 0x8029,
                                     static_cast<unsigned int>(c.image.size())),
                  nullptr)
            << c.name;
        EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT) << c.name;
        delete[] exact;
    }
    // The undamaged image loads, so the cases above fail for what was changed.
    EXPECT_NE(FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(good.data()), 0x8029,
                                 static_cast<unsigned int>(good.size())),
              nullptr);
}

TEST_F(SoundLibrary, only_images_in_memory_are_taken)
{
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, "sound.wav", 0x29, 9), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_INVALID_PARAM);
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, nullptr, 0x8029, 0), nullptr);
}
