// sound_effects.cpp -- synthesises the fighter's sound effects (whooshes, shouts, impacts, a block)
// as 8-bit mono WAV images for the character file's sound bank. Noise comes from a fixed-seed
// generator, so every build makes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "content.h"

namespace {

// Generates each effect as double samples at RATE using whoosh, impact, shout or clack, mixed at a
// sample offset in some cases. wav_image then scales the peak to the effect's level and writes an
// 8-bit mono WAV. The position in effect_names, the matching entry in effect_levels and the
// make_effect case all line up; sound_effect_key maps a name to that position, and
// sound_effects_build emits each effect as group 0 at that index. Each generator seeds its own
// Noise from a constant.
constexpr int RATE = 22050;
constexpr double PI = 3.14159265358979;

struct Noise {
    uint32_t state;
    double next()
    {
        // Linear congruential step; the top 24 bits of the state are scaled to [-1, 1).
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / double(1 << 24) * 2 - 1;
    }
};

// A two-pole band-pass (constant peak gain), retuned every sample for sweeps.
struct BandPass {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double run(double x, double freq, double q)
    {
        // The coefficients are recomputed from freq and q on every call, while x1, x2, y1 and y2
        // keep the last two inputs and outputs, so the centre can sweep per sample without
        // resetting. There is no b1 term because it is zero for this band-pass.
        double w = 2 * PI * freq / RATE;
        double alpha = std::sin(w) / (2 * q);
        double a0 = 1 + alpha;
        double b0 = alpha / a0, b2 = -alpha / a0;
        double a1 = -2 * std::cos(w) / a0, a2 = (1 - alpha) / a0;
        double y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

using Samples = std::vector<double>;

Samples silence(double seconds) { return Samples(static_cast<size_t>(seconds * RATE), 0.0); }

double envelope(double t, double attack, double decay)
{
    // A linear rise to 1 over attack, then exponential decay with time constant decay; with attack
    // 0.002, t = 0.001 gives 0.5.
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Air cut by a limb: band-passed noise whose centre rises and falls with the swing.
Samples whoosh(double seconds, double low, double high, double gain, uint32_t seed)
{
    Samples out = silence(seconds);
    Noise noise{seed};
    BandPass filter;
    for (size_t i = 0; i < out.size(); i++) {
        double t = double(i) / RATE, u = t / seconds;
        // The centre runs from low up to high at the middle of the sound and back down, while sin²
        // fades the level in and out to zero at both ends.
        double freq = low + (high - low) * std::sin(u * PI);
        double env = std::sin(u * PI) * std::sin(u * PI);
        out[i] = filter.run(noise.next(), freq, 1.6) * env * gain;
    }
    return out;
}

// A body blow: a falling low tone for the weight, a noise burst for the slap.
Samples impact(double seconds, double f0, double f1, double slap, double gain, uint32_t seed)
{
    Samples out = silence(seconds);
    Noise noise{seed};
    BandPass filter;
    double phase = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = double(i) / RATE;
        // The pitch slides from f0 towards f1 with a time constant of about 33 ms; accumulating
        // phase keeps the wave continuous as it slides.
        double freq = f1 + (f0 - f1) * std::exp(-t * 30);
        phase += 2 * PI * freq / RATE;
        double body = std::sin(phase) * envelope(t, 0.002, seconds * 0.35);
        // The slap's centre falls from 1800 to 600 Hz over the sound and dies out within a few
        // tens of milliseconds.
        double crack = filter.run(noise.next(), 1800 - 1200 * t / seconds, 0.8) * envelope(t, 0.001, 0.025);
        out[i] = (body + crack * slap) * gain;
    }
    return out;
}

// A shout: glottal pulses through two formant filters gliding from one vowel to another.
Samples shout(double seconds, double pitch, double f1a, double f2a, double f1b, double f2b, double gain,
              uint32_t seed)
{
    Samples out = silence(seconds);
    Noise noise{seed};
    BandPass formant1, formant2, formant3;
    double phase = 0;
    for (size_t i = 0; i < out.size(); i++) {
        double t = double(i) / RATE, u = t / seconds;
        // The vowel glide finishes one third of the way through.
        double glide = std::min(1.0, u * 3);
        // The pitch rises by up to 25% and falls back as u goes to 1/1.6, with a 1% wobble at 40
        // rad/s.
        double f0 = pitch * (1 + 0.25 * std::sin(std::min(1.0, u * 1.6) * PI)) * (1 + 0.01 * std::sin(t * 40));
        phase += f0 / RATE;
        phase -= std::floor(phase);
        // 1 − 2·phase is a falling sawtooth in [-1, 1], with noise added on top.
        double source = (1 - 2 * phase) * 0.8 + noise.next() * 0.25;  // a rough, breathy voice
        double f1 = f1a + (f1b - f1a) * glide, f2 = f2a + (f2b - f2a) * glide;
        double voice = formant1.run(source, f1, 5) * 1.0 + formant2.run(source, f2, 7) * 0.6 +
                       formant3.run(source, 2600, 8) * 0.25;
        // The final factor fades the last 1/30 s to zero, so the shout does not end in a click.
        double env = envelope(t, 0.015, seconds * 0.45) * std::min(1.0, (seconds - t) * 30);
        out[i] = voice * env * gain;
    }
    return out;
}

// Wood on wood: two damped partials and a click.
Samples clack(double gain, uint32_t seed)
{
    Samples out = silence(0.12);
    Noise noise{seed};
    BandPass filter;
    for (size_t i = 0; i < out.size(); i++) {
        double t = double(i) / RATE;
        double tone = std::sin(2 * PI * 820 * t) * 0.6 + std::sin(2 * PI * 1370 * t) * 0.4;
        double click = filter.run(noise.next(), 3000, 1.2) * envelope(t, 0.0005, 0.006);
        out[i] = (tone * envelope(t, 0.001, 0.03) + click) * gain;
    }
    return out;
}

Samples mix(const Samples& a, const Samples& b, size_t offset)
{
    Samples out = a;
    // offset counts samples, so 600 is about 27 ms at 22050; the output is as long as the longer
    // of the two.
    out.resize(std::max(a.size(), b.size() + offset), 0.0);
    for (size_t i = 0; i < b.size(); i++)
        out[i + offset] += b[i];
    return out;
}

// A whole 8-bit mono PCM WAV file, as the sound library loads from memory.
std::vector<uint8_t> wav_image(const Samples& samples, double level)
{
    // The small floor on peak keeps an all-zero input from dividing by zero.
    double peak = 1e-9;
    for (double s : samples)
        peak = std::max(peak, std::fabs(s));
    double norm = level / peak;
    std::vector<uint8_t> out;
    auto u32 = [&](uint32_t v) {
        for (int k = 0; k < 4; k++)
            out.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    auto u16 = [&](uint16_t v) {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) { out.insert(out.end(), t, t + 4); };
    uint32_t data_size = static_cast<uint32_t>(samples.size());
    tag("RIFF");
    // RIFF size: the 36 header bytes after it, plus the data, plus a pad byte when the data length
    // is odd.
    u32(36 + data_size + (data_size & 1));
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(RATE);
    // Byte rate and block align are RATE and 1 because each sample is one byte.
    u32(RATE);
    u16(1);
    u16(8);
    tag("data");
    u32(data_size);
    for (double s : samples)
        out.push_back(static_cast<uint8_t>(std::clamp(static_cast<int>(std::lround(128 + s * norm * 127)), 0, 255)));
    // Pads the data chunk to an even length, matching the size written above.
    if (data_size & 1)
        out.push_back(128);
    return out;
}

// The order here is the key: it must match the make_effect cases and effect_levels.
const char* const effect_names[] = {"whoosh_light", "whoosh_heavy", "kiai", "kiai_short", "hit_light", "hit_mid",
                                    "hit_heavy", "hit_sweep", "block", "land", "fall"};

// Peak levels: light swings and blows sit under heavy ones.
const double effect_levels[] = {0.5, 0.75, 0.95, 0.85, 0.6, 0.8, 0.98, 0.9, 0.7, 0.45, 0.8};

Samples make_effect(size_t i)
{
    switch (i) {
    case 0: return whoosh(0.16, 900, 2600, 1.0, 1);
    case 1: return whoosh(0.26, 350, 1500, 1.0, 2);
    case 2: return mix(whoosh(0.22, 400, 1600, 0.5, 3), shout(0.36, 240, 400, 2200, 820, 1250, 1.0, 4), 600);
    case 3: return mix(whoosh(0.16, 800, 2400, 0.5, 5), shout(0.2, 270, 700, 1200, 760, 1150, 1.0, 6), 300);
    case 4: return impact(0.09, 260, 120, 0.8, 1.0, 7);
    case 5: return impact(0.14, 200, 80, 1.0, 1.0, 8);
    case 6: return impact(0.24, 160, 50, 1.3, 1.0, 9);
    case 7: return mix(impact(0.2, 140, 55, 0.9, 1.0, 10), whoosh(0.22, 300, 900, 0.4, 11), 0);
    case 8: return clack(1.0, 12);
    case 9: return impact(0.1, 120, 60, 0.4, 0.7, 13);
    // Index 10, "fall": a second, softer thud starts 1800 samples (about 82 ms) after the first.
    default: return mix(impact(0.3, 110, 40, 0.7, 1.0, 14), impact(0.2, 90, 45, 0.4, 0.6, 15), 1800);
    }
}

}  // namespace

int sound_effect_key(const std::string& name)
{
    // Linear search; unknown names give -1.
    for (size_t i = 0; i < std::size(effect_names); i++)
        if (name == effect_names[i])
            return static_cast<int>(i);
    return -1;
}

std::vector<SoundSource> sound_effects_build()
{
    std::vector<SoundSource> sounds;
    for (size_t i = 0; i < std::size(effect_names); i++)
        sounds.push_back({0, static_cast<uint16_t>(i), wav_image(make_effect(i), effect_levels[i])});
    return sounds;
}
