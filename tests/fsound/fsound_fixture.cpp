// fsound_fixture.cpp -- the sound library's test helpers.
#include "fsound_fixture.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::vector<uint8_t> read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<int16_t> mix_frames(int frames, int chunk)
{
    std::vector<int16_t> out(2 * static_cast<size_t>(frames));
    for (int done = 0; done < frames; done += chunk) {
        int n = frames - done < chunk ? frames - done : chunk;
        fsound_mix(out.data() + 2 * static_cast<size_t>(done), n);
    }
    return out;
}

void SoundLibrary::SetUp()
{
    fsound_debug_manual_output(true);
    ASSERT_TRUE(FSOUND_Init(44100, 32, 2));
}

void SoundLibrary::TearDown()
{
    FSOUND_Close();
    fsound_debug_manual_output(false);
    fsound_call_log_open(nullptr);
}

FSOUND_SAMPLE* SoundLibrary::load_fixture_sample(const std::string& name)
{
    std::vector<uint8_t> bytes = read_bytes(sound_fixture(name));
    EXPECT_FALSE(bytes.empty()) << name;
    return FSOUND_Sample_Load(FSOUND_FREE, reinterpret_cast<const char*>(bytes.data()), 0x8029,
                              static_cast<unsigned int>(bytes.size()));
}

static void put16(std::vector<uint8_t>* out, uint32_t v)
{
    out->push_back(static_cast<uint8_t>(v));
    out->push_back(static_cast<uint8_t>(v >> 8));
}

static void put32(std::vector<uint8_t>* out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

std::vector<uint8_t> wav_image(int channels, int rate, int bits, const std::vector<int16_t>& samples)
{
    std::vector<uint8_t> out;
    uint32_t bytes = static_cast<uint32_t>(samples.size()) * static_cast<uint32_t>(bits / 8);
    out.insert(out.end(), {'R', 'I', 'F', 'F'});
    put32(&out, 36 + bytes);
    out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put32(&out, 16);
    put16(&out, 1);
    put16(&out, static_cast<uint32_t>(channels));
    put32(&out, static_cast<uint32_t>(rate));
    put32(&out, static_cast<uint32_t>(rate * channels * bits / 8));
    put16(&out, static_cast<uint32_t>(channels * bits / 8));
    put16(&out, static_cast<uint32_t>(bits));
    out.insert(out.end(), {'d', 'a', 't', 'a'});
    put32(&out, bytes);
    for (int16_t s : samples) {
        if (bits == 8)
            out.push_back(static_cast<uint8_t>((s >> 8) + 128));
        else
            put16(&out, static_cast<uint16_t>(s));
    }
    return out;
}
