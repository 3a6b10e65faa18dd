// mixer_threads_test.cpp -- the mixer on its own thread, as on a real device, while the game thread
// opens, plays, stops and closes streams and loads and plays samples. Meant for ThreadSanitizer
// (make test-tsan); in other builds it checks that nothing crashes or hangs.
#include <atomic>
#include <thread>

#include "fsound_fixture.h"

TEST(MixerThreads, game_thread_changes_everything_while_the_device_mixes)
{
    std::vector<uint8_t> wav = read_bytes(sound_fixture("fx_22050_16bit_2ch.wav"));
    std::string music = sound_fixture("tone44_stereo.ogg");
    std::string jingle = sound_fixture("tone22_mono.ogg");
    std::atomic<bool> stop{false};
    std::atomic<long> mixed{0};
    fsound_debug_manual_output(true);
    std::thread device([&] {
        std::vector<int16_t> out(2 * 512);
        while (!stop.load()) {
            fsound_mix(out.data(), 512);
            mixed.fetch_add(1);
        }
    });

    for (int run = 0; run < 3; ++run) {
        ASSERT_TRUE(FSOUND_Init(44100, 32, 2));
        std::vector<FSOUND_SAMPLE*> samples;
        for (int round = 0; round < 20; ++round) {
            samples.push_back(FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(wav.data()), 0x8029,
                                                 static_cast<unsigned int>(wav.size())));
            FSOUND_STREAM* s = FSOUND_Stream_OpenFile((round % 2 ? music : jingle).c_str(),
                                                      round % 2 ? FSOUND_LOOP_NORMAL : 0, 0);
            ASSERT_NE(s, nullptr);
            FSOUND_Stream_Play(0, s);
            for (int i = 0; i < 40; ++i) {
                FSOUND_PlaySound(1 + i % 4, samples[static_cast<size_t>(i) % samples.size()]);
                FSOUND_Stream_GetPosition(s);
                if (i == 20)
                    FSOUND_Stream_Play(0, s);  // restart from the top while it plays
                std::this_thread::yield();
            }
            if (round % 3 == 0)
                FSOUND_PlaySound(0, samples.back());  // an effect takes the music's channel ...
            else
                FSOUND_Stream_Stop(s);
            FSOUND_Stream_Close(s);  // ... and the stream goes while the mixer may still hold it
        }
        // Leave one stream playing for FSOUND_Close to release under the mixer's nose.
        FSOUND_Stream_Play(0, FSOUND_Stream_OpenFile(music.c_str(), FSOUND_LOOP_NORMAL, 0));
        FSOUND_PlaySound(2, samples[0]);
        FSOUND_Close();
    }
    stop.store(true);
    device.join();
    fsound_debug_manual_output(false);
    EXPECT_GT(mixed.load(), 0);
}
