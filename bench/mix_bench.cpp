// mix_bench.cpp -- what the library's mixing costs on top of decoding: one looped music stream and
// four effect channels for a minute of audio, against decoding the same OGG with libvorbisfile
// alone. Both count the CPU time of the whole process, so the library's decoder thread is included.
// Goal: mixing adds at most 10% over decoding.
#include <benchmark/benchmark.h>
#include <time.h>

#include <cstdio>
#include <string>
#include <vector>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include "fsound.h"
#include "fsound_debug.h"
#include "fsound_output.h"

constexpr int RATE = 44100;
constexpr long MINUTE = 60L * RATE;
constexpr int DEVICE_FRAMES = 512;

static std::string fixture(const char* name)
{
    std::string here = __FILE__;
    return here.substr(0, here.rfind('/')) + "/../tests/fixtures/sound/" + name;
}

static double process_cpu_seconds()
{
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// Best CPU time per minute of audio seen by each benchmark, for the ratio printed at the end.
static double decode_seconds;
static double mix_seconds;

static void keep_best(double* best, double seconds)
{
    if (*best == 0 || seconds < *best)
        *best = seconds;
}

static void decode_with_vorbisfile(benchmark::State& state)
{
    std::string path = fixture("tone44_stereo.ogg");
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        double start = process_cpu_seconds();
        OggVorbis_File vf;
        if (ov_fopen(path.c_str(), &vf) != 0) {
            state.SkipWithError("cannot open the music fixture");
            return;
        }
        long frames = 0;
        while (frames < MINUTE) {
            int link = 0;
            long got = ov_read(&vf, buffer.data(), static_cast<int>(buffer.size()), 0, 2, 1, &link);
            if (got == 0) {
                ov_pcm_seek(&vf, 0);  // the library loops the same way
                continue;
            }
            if (got < 0) {
                state.SkipWithError("decoding failed");
                break;
            }
            frames += got / 4;
        }
        ov_clear(&vf);
        benchmark::DoNotOptimize(buffer.data());
        keep_best(&decode_seconds, process_cpu_seconds() - start);
    }
}
BENCHMARK(decode_with_vorbisfile)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

static void mix_music_and_four_effects(benchmark::State& state)
{
    fsound_debug_manual_output(true);
    if (!FSOUND_Init(RATE, 32, 2)) {
        state.SkipWithError("the library did not start");
        return;
    }
    // Four effects at different rates and layouts, each restarted before it ends, so all four
    // channels mix all the time.
    const char* effects[4] = {"fx_22050_8bit_1ch.wav", "fx_44100_16bit_2ch.wav", "fx_22050_16bit_2ch.wav",
                              "fx_44100_8bit_1ch.wav"};
    FSOUND_SAMPLE* samples[4];
    for (int i = 0; i < 4; ++i) {
        std::FILE* f = std::fopen(fixture(effects[i]).c_str(), "rb");
        std::vector<char> bytes(1 << 16);
        size_t n = f ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
        if (f)
            std::fclose(f);
        samples[i] = FSOUND_Sample_Load(FSOUND_FREE, bytes.data(), 0x8029, static_cast<unsigned int>(n));
        if (!samples[i]) {
            state.SkipWithError("an effect fixture did not load");
            FSOUND_Close();
            return;
        }
    }
    std::string path = fixture("tone44_stereo.ogg");
    std::vector<int16_t> out(2 * DEVICE_FRAMES);
    for (auto _ : state) {
        double start = process_cpu_seconds();
        FSOUND_STREAM* music = FSOUND_Stream_OpenFile(path.c_str(), FSOUND_LOOP_NORMAL, 0);
        FSOUND_Stream_Play(0, music);
        for (long done = 0, pass = 0; done < MINUTE; done += DEVICE_FRAMES, ++pass) {
            if (pass % 8 == 0)  // 8 passes are 4096 frames, an effect is 4410
                for (int c = 1; c <= 4; ++c)
                    FSOUND_PlaySound(c, samples[c - 1]);
            fsound_mix(out.data(), DEVICE_FRAMES);
        }
        FSOUND_Stream_Stop(music);
        FSOUND_Stream_Close(music);
        benchmark::DoNotOptimize(out.data());
        keep_best(&mix_seconds, process_cpu_seconds() - start);
    }
    FSOUND_Close();
    fsound_debug_manual_output(false);
}
BENCHMARK(mix_music_and_four_effects)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (decode_seconds > 0 && mix_seconds > 0)
        std::printf("one minute of audio: decoding alone %.1f ms, library (decode + mix, 1 stream + 4 effects) "
                    "%.1f ms, ratio %.3f (goal: at most 1.10)\n",
                    decode_seconds * 1e3, mix_seconds * 1e3, mix_seconds / decode_seconds);
    return 0;
}
