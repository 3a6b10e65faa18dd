// music_compare_test.cpp -- the game's music as the browser's build of the library plays it
// (stb_vorbis, mixed on the caller's thread) against the same files decoded by libvorbisfile, the
// desktop's decoder: the same length, and the same samples within what two Vorbis decoders'
// arithmetic may differ by.
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "fsound_fixture.h"

// Measured on the game's two tunes: at most 1 apart, RMS 0.012 and 0.014 (one sample in 5,000 to
// 7,000 differs, by 1), and of the same length. Vorbis decoders are not bit-exact; these bounds leave room for that, while a
// decoding fault (a lost or doubled packet, swapped channels, a misplaced window) is thousands apart.
constexpr int MAX_DIFFERENCE = 2;
constexpr double MAX_RMS_DIFFERENCE = 0.05;

static std::vector<int16_t> decode_with_vorbisfile(const std::string& path)
{
    std::vector<int16_t> pcm;
    OggVorbis_File vf;
    if (ov_fopen(path.c_str(), &vf) != 0)
        return pcm;
    EXPECT_EQ(ov_info(&vf, -1)->channels, 2);
    EXPECT_EQ(ov_info(&vf, -1)->rate, 44100);
    std::vector<char> buffer(16384);
    for (;;) {
        int link = 0;
        long got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &link);
        if (got == OV_HOLE)
            continue;
        if (got <= 0)
            break;
        const int16_t* frames = reinterpret_cast<const int16_t*>(buffer.data());
        pcm.insert(pcm.end(), frames, frames + got / 2);
    }
    ov_clear(&vf);
    return pcm;
}

struct Difference {
    int largest;
    double rms;
    size_t differing;  // samples (left and right counted apart) that are not equal
};

static Difference compare(const std::vector<int16_t>& a, const std::vector<int16_t>& b, size_t from, size_t to)
{
    Difference d = {0, 0, 0};
    double sum = 0;
    for (size_t i = 2 * from; i < 2 * to; ++i) {
        int step = std::abs(a[i] - b[i]);
        d.largest = std::max(d.largest, step);
        d.differing += step != 0;
        sum += static_cast<double>(step) * step;
    }
    d.rms = std::sqrt(sum / static_cast<double>(2 * (to - from)));
    return d;
}

TEST_F(SoundLibrary, game_music_plays_as_libvorbisfile_decodes_it)
{
    for (const char* tune : {"mus/menu.ogg", "mus/start.ogg"}) {
        SCOPED_TRACE(tune);
        std::string path = std::string(KUVARO_DATA_DIR) + "/" + tune;
        std::vector<int16_t> reference = decode_with_vorbisfile(path);
        if (reference.empty())
            GTEST_SKIP() << path << " is missing: the build makes it (a build for the thread checker may not)";
        size_t frames = reference.size() / 2;

        FSOUND_STREAM* s = FSOUND_Stream_OpenFile(path.c_str(), 0, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(FSOUND_Stream_GetLength(s), frames);
        ASSERT_EQ(FSOUND_Stream_Play(0, s), 0);
        std::vector<int16_t> played = mix_frames(static_cast<int>(frames) + 4096);
        EXPECT_EQ(FSOUND_Stream_GetPosition(s), frames);
        EXPECT_FALSE(fsound_debug_channel_busy(0));
        Difference d = compare(played, reference, 0, frames);
        std::printf("%s: %zu frames, largest difference %d, RMS %.4f, %zu of %zu samples differ\n", tune, frames,
                    d.largest, d.rms, d.differing, 2 * frames);
        EXPECT_LE(d.largest, MAX_DIFFERENCE);
        EXPECT_LE(d.rms, MAX_RMS_DIFFERENCE);
        for (size_t i = 2 * frames; i < played.size(); ++i)
            ASSERT_EQ(played[i], 0) << "past the end, frame " << i / 2;
        FSOUND_Stream_Close(s);
    }
}

TEST_F(SoundLibrary, looped_game_music_comes_round_to_its_first_frame)
{
    std::string path = std::string(KUVARO_DATA_DIR) + "/mus/menu.ogg";
    std::vector<int16_t> reference = decode_with_vorbisfile(path);
    if (reference.empty())
        GTEST_SKIP() << path << " is missing: the build makes it (a build for the thread checker may not)";
    size_t frames = reference.size() / 2;
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(path.c_str(), FSOUND_LOOP_NORMAL, 0);
    ASSERT_NE(s, nullptr);
    FSOUND_Stream_Play(0, s);
    // Once through and a second more, as a device asks: where the file starts again comes its
    // first second, with no frame lost or doubled at the seam.
    std::vector<int16_t> played = mix_frames(static_cast<int>(frames + 44100), 441);
    EXPECT_EQ(FSOUND_Stream_GetPosition(s), 44100u);
    std::vector<int16_t> again(played.begin() + static_cast<long>(2 * frames), played.end());
    Difference d = compare(again, reference, 0, 44100);
    EXPECT_LE(d.largest, MAX_DIFFERENCE);
    EXPECT_LE(d.rms, MAX_RMS_DIFFERENCE);
    FSOUND_Stream_Close(s);
}
