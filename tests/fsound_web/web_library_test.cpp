// web_library_test.cpp -- what only the browser's build of the library does: with no decoder
// thread the mixer decodes streams itself, on whatever thread calls it; and stb_vorbis refuses the
// one layout it cannot decode.
#include <thread>

#include "fsound_fixture.h"
#include "test_support.h"

// The ring holds 16384 frames decoded at open; past them only a decoder fills it. With no decoder
// thread, a mixer that decoded only on the game thread would play silence from there on.
TEST_F(SoundLibrary, a_stream_plays_on_with_no_decoder_thread_whoever_mixes)
{
    FSOUND_STREAM* s = FSOUND_Stream_OpenFile(sound_fixture("tone44_stereo.ogg").c_str(), FSOUND_LOOP_NORMAL, 0);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(FSOUND_Stream_Play(0, s), 0);
    std::vector<int16_t> out;
    std::thread device([&] { out = mix_frames(3 * 44100); });
    device.join();
    for (size_t second = 0; second < 3; ++second)
        EXPECT_GT(rms(out, second * 44100, (second + 1) * 44100), 10000.0) << "second " << second;
    FSOUND_Stream_Close(s);
}

// libvorbis writes six channels as 5.1, which stb_vorbis 1.22 decodes into loud noise.
TEST_F(SoundLibrary, six_channel_files_are_refused_rather_than_played_as_noise)
{
    std::vector<uint8_t> image = ogg_image(6, 44100, tone(6, 44100, 44100));
    EXPECT_EQ(FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(image.data()), 0x8029,
                                 static_cast<unsigned int>(image.size())),
              nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
    std::string path = test_scratch_dir() + "/six.ogg";
    test_write_file(path, image);
    EXPECT_EQ(FSOUND_Stream_OpenFile(path.c_str(), 0, 0), nullptr);
    EXPECT_EQ(FSOUND_GetError(), FMOD_ERR_FILE_FORMAT);
}
