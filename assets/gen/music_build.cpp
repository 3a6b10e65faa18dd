// music_build.cpp -- renders the scores under assets/music with a small synthesiser (plucked koto,
// breathy bamboo flute, taiko drums) and encodes them as Ogg Vorbis with a fixed stream serial.
// A looping score is rendered to exactly its length in samples, and the tails of its last notes
// are mixed into its start, so the end flows into the beginning without a seam.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "content.h"

namespace {

constexpr int RATE = 44100;
constexpr double PI = 3.14159265358979;
constexpr int OGG_SERIAL = 0x4B565230;  // "KVR0": fixed, so the same score gives the same file

// A 32-bit linear congruential generator seeded per note, so every render of a score gives the
// same samples.
struct Noise {
    uint32_t state;
    double next()
    {
        state = state * 1664525u + 1013904223u;
        // The top 24 bits divided by 2^24 give [0, 1), which is then stretched to [-1, 1).
        return (state >> 8) / double(1 << 24) * 2 - 1;
    }
};

enum class Instrument { koto, flute, taiko, bass, bell };

struct Note {
    double start;    // seconds
    double length;   // seconds
    double freq;     // Hz; for the taiko 0 is the big drum, 1 the rim
    double gain;
    double pan;      // -1 left .. 1 right
    Instrument instrument;
    uint32_t seed;
};

// Note names: C4 is middle C; '#' is written 's' (as in Fs4) since '#' starts a comment.
double note_frequency(const SourceLine& line, const std::string& name)
{
    // Semitones above C for each letter. For example Fs4: F gives 5 and s adds 1, making 6; MIDI =
    // (4+1)*12 + 6 = 66, so the result is 440 * 2^(-3/12), about 370 Hz. C4 gives MIDI 60, about
    // 261.6 Hz.
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G')
        source_fail(line, "expected a note like A4, Bb3 or Fs5, found \"" + name + "\"");
    int semi = semis[name[0] - 'A'];
    size_t i = 1;
    if (name[i] == 'b') {
        semi--;
        i++;
    } else if (name[i] == 's') {
        semi++;
        i++;
    }
    // Whatever follows the letter and accidental is read as the octave; atoi yields 0 if there are
    // no digits.
    int octave = std::atoi(name.c_str() + i);
    int midi = (octave + 1) * 12 + semi;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

Instrument instrument_named(const SourceLine& line, const std::string& name)
{
    if (name == "koto")
        return Instrument::koto;
    if (name == "flute")
        return Instrument::flute;
    if (name == "taiko")
        return Instrument::taiko;
    if (name == "bass")
        return Instrument::bass;
    if (name == "bell")
        return Instrument::bell;
    // source_fail is relied on not to return, since no value follows it.
    source_fail(line, "instrument is koto, flute, taiko, bass or bell, not \"" + name + "\"");
}

struct Score {
    double tempo = 100;     // beats per minute
    double beats = 0;       // length of the piece in beats
    std::vector<Note> notes;
};

// The score language: "tempo N", "length BEATS", "pattern NAME tokens...", and voices:
// "voice NAME inst=... vol=... pan=..." followed by "play tokens..." lines. A token is NOTE:BEATS,
// r:BEATS (rest), @PATTERN or @PATTERN*N. Taiko notes are D (big drum) and k (rim).
Score score_read(const std::string& path)
{
    Score score;
    std::map<std::string, std::vector<std::string>> patterns;
    // The cursor counts beats within the current voice. The volume, pan and instrument set by the
    // last voice line apply to every play line after it.
    double cursor = 0, vol = 0.5, pan = 0;
    Instrument inst = Instrument::koto;
    uint32_t seed = 1;
    bool in_voice = false;
    std::vector<SourceLine> lines = source_read_lines(path);
    std::function<void(const SourceLine&, const std::string&, int)> play;
    // Expands one token into notes, recursing through @pattern references. Depth is capped at 8 so
    // a pattern that refers to itself stops with an error instead of looping.
    play = [&](const SourceLine& line, const std::string& token, int depth) {
        if (depth > 8)
            source_fail(line, "patterns nest too deep");
        if (token[0] == '@') {
            std::string name = token.substr(1);
            int times = 1;
            size_t star = name.find('*');
            if (star != std::string::npos) {
                // The count after '*' repeats the whole pattern. For example @beat*4 plays the
                // tokens of beat four times in a row.
                times = std::atoi(name.c_str() + star + 1);
                name = name.substr(0, star);
            }
            auto it = patterns.find(name);
            if (it == patterns.end())
                source_fail(line, "no pattern named \"" + name + "\"");
            // Patterns are looked up when a play line runs. A pattern may therefore name one
            // defined on a later line, as long as both come before the play that uses them.
            for (int n = 0; n < times; n++)
                for (const std::string& t : it->second)
                    play(line, t, depth + 1);
            return;
        }
        size_t colon = token.find(':');
        if (colon == std::string::npos)
            source_fail(line, "a note is NAME:BEATS, found \"" + token + "\"");
        std::string name = token.substr(0, colon);
        double beats = std::atof(token.c_str() + colon + 1);
        if (beats <= 0)
            source_fail(line, "a note lasts a positive number of beats: \"" + token + "\"");
        double accent = 1;
        // Each trailing '!' multiplies the gain by 1.4, so D!!:1 on a taiko voice at vol 0.5 gets
        // 0.5 * 1.96 = 0.98.
        while (!name.empty() && name.back() == '!') {
            accent *= 1.4;
            name.pop_back();
        }
        // A rest only advances the cursor.
        if (name != "r") {
            double freq;
            if (inst == Instrument::taiko) {
                if (name != "D" && name != "k")
                    source_fail(line, "taiko notes are D and k, not \"" + name + "\"");
                freq = name == "D" ? 0 : 1;
            } else {
                freq = note_frequency(line, name);
            }
            // Beats become seconds with the tempo in force when this play line is read. A tempo
            // line placed after the voices does not move notes already read.
            double spb = 60.0 / score.tempo;
            // Each note gets its own seed, spaced by 7919, so repeated notes do not share the same
            // noise.
            score.notes.push_back({cursor * spb, beats * spb, freq, vol * accent, pan, inst, seed++ * 7919u});
        }
        cursor += beats;
    };
    for (const SourceLine& line : lines) {
        const std::string& head = line.words[0];
        if (head == "tempo" && line.words.size() == 2) {
            score.tempo = std::atof(line.words[1].c_str());
        } else if (head == "length" && line.words.size() == 2) {
            score.beats = std::atof(line.words[1].c_str());
        } else if (head == "pattern" && line.words.size() >= 3) {
            patterns[line.words[1]] = std::vector<std::string>(line.words.begin() + 2, line.words.end());
        } else if (head == "voice" && line.words.size() >= 2) {
            auto pairs = source_pairs(line, 2);
            inst = instrument_named(line, pairs.count("inst") ? pairs["inst"] : "");
            vol = source_number(line, pairs, "vol", 0.5);
            pan = source_number(line, pairs, "pan", 0);
            // Every voice restarts at beat 0 unless at= moves it, so voices are written side by
            // side over the same time span.
            cursor = source_number(line, pairs, "at", 0);
            in_voice = true;
        } else if (head == "play" && in_voice) {
            for (size_t i = 1; i < line.words.size(); i++)
                play(line, line.words[i], 0);
        } else {
            source_fail(line, "expected tempo, length, pattern, voice or play");
        }
    }
    if (score.tempo <= 0 || score.beats <= 0) {
        std::fprintf(stderr, "%s: a score needs a tempo and a length\n", path.c_str());
        std::exit(1);
    }
    return score;
}

// Karplus-Strong: a burst of noise circulating in a delay line with a gentle low-pass.
void render_pluck(std::vector<float>& mono, const Note& n, double brightness, double decay_seconds)
{
    Noise noise{n.seed};
    // The delay line's length in samples sets the pitch. At A4 that is 44100/440, about 100
    // samples; the floor of 2 keeps the averaging below working.
    int period = std::max(2, static_cast<int>(std::lround(RATE / n.freq)));
    std::vector<double> line(period);
    double prev = 0;
    for (int i = 0; i < period; i++) {
        double v = noise.next();
        // A one-pole low-pass over the initial noise. Koto uses 0.7 and bass 0.25, so the bass
        // starts darker.
        prev = prev + (v - prev) * brightness;  // a softer pick makes a darker tone
        line[i] = prev;
    }
    // Chosen so the loop falls to 0.001 of its level after decay_seconds. The loop is traversed
    // freq times a second and each pass multiplies by loss once. For koto at 440 Hz over 1.6 s,
    // that is 704 passes, so loss is about 0.9902.
    double loss = std::pow(0.001, 1.0 / (decay_seconds * n.freq));
    size_t start = static_cast<size_t>(n.start * RATE);
    size_t length = static_cast<size_t>((n.length + decay_seconds) * RATE);
    // The string rings freely until a quarter second after the note ends, then fades with a 0.15 s
    // time constant.
    size_t release = static_cast<size_t>(n.length * RATE) + RATE / 4;
    for (size_t i = 0; i < length && start + i < mono.size(); i++) {
        int k = static_cast<int>(i % period);
        int next = (k + 1) % period;
        double out = line[k];
        // The classic Karplus-Strong step: averaging neighbouring samples loses high frequencies
        // faster than low ones on each trip round the loop.
        line[k] = (line[k] + line[next]) * 0.5 * loss;
        double fade = i > release ? std::exp(-(double(i - release)) / (RATE * 0.15)) : 1.0;
        mono[start + i] += static_cast<float>(out * n.gain * fade);
    }
}

void render_flute(std::vector<float>& mono, const Note& n)
{
    Noise noise{n.seed};
    size_t start = static_cast<size_t>(n.start * RATE);
    // Renders 0.25 s past the note's length, enough for the release below to die away.
    size_t length = static_cast<size_t>((n.length + 0.25) * RATE);
    double phase = 0, breath_lp = 0, breath_bp = 0;
    for (size_t i = 0; i < length && start + i < mono.size(); i++) {
        double t = double(i) / RATE;
        // The player bends up into the note and lets the vibrato grow on long notes.
        double scoop = 1 - 0.03 * std::exp(-t * 14);
        double vibrato = 1 + 0.006 * std::min(1.0, std::max(0.0, t - 0.35) * 2) * std::sin(t * 2 * PI * 5.2);
        phase += n.freq * scoop * vibrato / RATE;
        // Keeps the phase in [0, 1) so it does not lose precision on long notes.
        phase -= std::floor(phase);
        double tone = std::sin(2 * PI * phase) + 0.22 * std::sin(4 * PI * phase) + 0.08 * std::sin(6 * PI * phase);
        double white = noise.next();
        breath_lp += (white - breath_lp) * 0.25;
        breath_bp += (breath_lp - breath_bp) * 0.5;
        // breath_bp smooths breath_lp further, so their difference keeps a middle band of the
        // noise.
        double breath = (breath_lp - breath_bp) * 1.2;
        double attack = std::min(1.0, t / 0.07);
        // A linear 70 ms attack, then a slight sag to 0.85 by the note's end, then an exponential
        // release with a 60 ms time constant.
        double env = attack * (t < n.length ? 1.0 - 0.15 * t / std::max(0.1, n.length) : std::exp(-(t - n.length) / 0.06));
        double chiff = std::exp(-t * 25) * 0.8;
        mono[start + i] += static_cast<float>((tone * 0.8 + breath * (0.25 + chiff)) * env * n.gain);
    }
}

void render_taiko(std::vector<float>& mono, const Note& n)
{
    Noise noise{n.seed};
    size_t start = static_cast<size_t>(n.start * RATE);
    bool big = n.freq == 0;
    double seconds = big ? 0.9 : 0.08;
    size_t length = static_cast<size_t>(seconds * RATE);
    double phase = 0, lp = 0;
    for (size_t i = 0; i < length && start + i < mono.size(); i++) {
        double t = double(i) / RATE;
        double out;
        if (big) {
            // The big drum's pitch falls from 122 Hz towards 62 Hz within the first few tenths of
            // a second, lasting 0.9 s in all. The rim is a 80 ms burst of high-passed noise plus a
            // 1900 Hz click.
            double f = 62 + 60 * std::exp(-t * 18);
            phase += f / RATE;
            lp += (noise.next() - lp) * 0.08;
            out = std::sin(2 * PI * phase) * std::exp(-t * 4.5) + lp * 2.5 * std::exp(-t * 30) +
                  0.3 * std::sin(2 * PI * phase * 1.5) * std::exp(-t * 9);
        } else {
            double white = noise.next();
            lp += (white - lp) * 0.6;
            out = (white - lp) * std::exp(-t * 70) + std::sin(2 * PI * 1900 * t) * 0.3 * std::exp(-t * 90);
        }
        mono[start + i] += static_cast<float>(out * n.gain);
    }
}

void render_bell(std::vector<float>& mono, const Note& n)
{
    // Each pair is a frequency ratio and a level. The higher partials die faster, at rates of 0.9,
    // 2.1, 3.3 and 4.5 per second.
    static const double partials[4][2] = {{1.0, 1.0}, {2.76, 0.5}, {5.4, 0.25}, {8.93, 0.12}};
    size_t start = static_cast<size_t>(n.start * RATE);
    // Three seconds fits within the 3.2 s of headroom music_build gives every note's strip.
    size_t length = static_cast<size_t>(3.0 * RATE);
    for (size_t i = 0; i < length && start + i < mono.size(); i++) {
        double t = double(i) / RATE, out = 0;
        for (int k = 0; k < 4; k++)
            out += std::sin(2 * PI * n.freq * partials[k][0] * t) * partials[k][1] * std::exp(-t * (0.9 + k * 1.2));
        // A 2 ms onset ramp keeps the sudden start from clicking.
        mono[start + i] += static_cast<float>(out * n.gain * std::min(1.0, t / 0.002));
    }
}

// A small room: a few feedback delays per side, different on the left and the right.
void reverb(std::vector<float>& left, std::vector<float>& right, double amount)
{
    // The delays are in samples at RATE, roughly 35 to 53 ms.
    const int delays_l[3] = {1557, 1877, 2269}, delays_r[3] = {1617, 1949, 2341};
    for (int side = 0; side < 2; side++) {
        std::vector<float>& buf = side ? right : left;
        // The combs read only the dry buffer, and buf is changed only after all three have run.
        std::vector<float> wet(buf.size(), 0.0f);
        for (int d = 0; d < 3; d++) {
            int delay = side ? delays_r[d] : delays_l[d];
            std::vector<float> comb(buf.size(), 0.0f);
            float damp = 0;
            for (size_t i = 0; i < buf.size(); i++) {
                float fed = i >= static_cast<size_t>(delay) ? comb[i - delay] : 0.0f;
                // A one-pole low-pass in the feedback path makes each echo darker than the one
                // before. With a gain of 0.72 per pass, each comb dies away.
                damp += (fed - damp) * 0.45f;
                comb[i] = buf[i] + damp * 0.72f;
                wet[i] += comb[i];
            }
        }
        for (size_t i = 0; i < buf.size(); i++)
            buf[i] += wet[i] * static_cast<float>(amount / 3);
    }
}

// Both channels must be the same length, since right is read at every index of left.
std::vector<uint8_t> vorbis_encode(const std::vector<float>& left, const std::vector<float>& right)
{
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Quality 0.3 on the encoder's 0 to 1 VBR scale.
    if (vorbis_encode_init_vbr(&vi, 2, RATE, 0.3f)) {
        std::fprintf(stderr, "kuvaro-content: the Vorbis encoder refused its settings\n");
        std::exit(1);
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", "Kuvaro");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, OGG_SERIAL);
    std::vector<uint8_t> out;
    ogg_page page;
    ogg_packet op;
    auto put_page = [&](const ogg_page& p) {
        out.insert(out.end(), p.header, p.header + p.header_len);
        out.insert(out.end(), p.body, p.body + p.body_len);
    };
    {
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
        ogg_stream_packetin(&os, &header);
        ogg_stream_packetin(&os, &comments);
        ogg_stream_packetin(&os, &codebooks);
        // Flushing here puts the three header packets on pages of their own, so audio packets
        // start on a fresh page.
        while (ogg_stream_flush(&os, &page))
            put_page(page);
    }
    constexpr size_t CHUNK = 4096;
    size_t pos = 0;
    for (;;) {
        // Feeds at most 4096 frames at a time. Once every sample is fed, n is 0, which tells the
        // encoder the stream has ended. The blocks it still holds are then drained before the loop
        // stops.
        size_t n = std::min(CHUNK, left.size() - pos);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (size_t i = 0; i < n; i++) {
                buffer[0][i] = left[pos + i];
                buffer[1][i] = right[pos + i];
            }
        }
        vorbis_analysis_wrote(&vd, static_cast<int>(n));  // 0 marks the end of the stream
        pos += n;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page))
                    put_page(page);
            }
        }
        if (n == 0)
            break;
    }
    // Writes out the last, partly filled page.
    while (ogg_stream_flush(&os, &page))
        put_page(page);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace

std::vector<uint8_t> music_build(const std::string& score_path, bool loop)
{
    Score score = score_read(score_path);
    // For example, 32 beats at 120 bpm is 16 s, which is 705600 samples.
    size_t length = static_cast<size_t>(std::lround(score.beats * 60.0 / score.tempo * RATE));
    // Four seconds of room past the end catches the ringing of late notes. A loop wraps this into
    // its start; a jingle keeps part of it.
    size_t tail = 4 * RATE;
    std::vector<float> voices[2] = {std::vector<float>(length + tail, 0.0f), std::vector<float>(length + tail, 0.0f)};
    for (const Note& note : score.notes) {
        // Each note is rendered on its own short strip, then placed and panned.
        Note n = note;
        // Renders at offset 0 so the strip stays short. The real start from note is used only when
        // placing the strip.
        n.start = 0;
        // Strip length is the note plus 3.2 s. That covers the longest tails: the bell's 3 s, and
        // bass and koto at note length plus 2.5 s and 1.6 s.
        std::vector<float> mono(static_cast<size_t>((n.length + 3.2) * RATE), 0.0f);
        switch (n.instrument) {
        case Instrument::koto: render_pluck(mono, n, 0.7, 1.6); break;
        case Instrument::bass: render_pluck(mono, n, 0.25, 2.5); break;
        case Instrument::flute: render_flute(mono, n); break;
        case Instrument::taiko: render_taiko(mono, n); break;
        case Instrument::bell: render_bell(mono, n); break;
        }
        // Constant-power panning: pan 0 gives about 0.707 on both sides, and pan -1 gives 1 on the
        // left and 0 on the right.
        double gl = std::sqrt((1 - n.pan) / 2), gr = std::sqrt((1 + n.pan) / 2);
        size_t from = static_cast<size_t>(note.start * RATE);
        for (size_t i = 0; i < mono.size() && from + i < length + tail; i++) {
            voices[0][from + i] += static_cast<float>(mono[i] * gl);
            voices[1][from + i] += static_cast<float>(mono[i] * gr);
        }
    }
    // Reverb runs before the loop wrap, so its ringing past the end is carried to the start too.
    reverb(voices[0], voices[1], 0.25);
    if (loop) {
        // What rings on past the loop's end is heard again at its start.
        for (int c = 0; c < 2; c++) {
            for (size_t i = 0; i < tail; i++)
                voices[c][i] += voices[c][length + i];
            voices[c].resize(length);
        }
    } else {
        // The jingle keeps a short tail, faded out, so it stays under four seconds.
        size_t end = length + static_cast<size_t>(0.9 * RATE);
        size_t fade = static_cast<size_t>(0.5 * RATE);
        for (int c = 0; c < 2; c++) {
            voices[c].resize(end);
            for (size_t i = 0; i < fade; i++)
                voices[c][end - fade + i] *= static_cast<float>(1.0 - double(i) / fade);
        }
    }
    // Starting at 1e-6 avoids dividing by zero on a silent score. Every piece is scaled so its
    // loudest sample is 0.85.
    float peak = 1e-6f;
    for (int c = 0; c < 2; c++)
        for (float v : voices[c])
            peak = std::max(peak, std::fabs(v));
    for (int c = 0; c < 2; c++)
        for (float& v : voices[c])
            v = v / peak * 0.85f;
    return vorbis_encode(voices[0], voices[1]);
}
