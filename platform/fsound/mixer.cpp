// mixer.cpp -- mixes the music stream and the effect channels into the device's buffer, saturating
// instead of wrapping when the sum leaves 16 bits.
#include <cstring>

#include "fsound_internal.h"
#include "fsound_output.h"

// Frames mixed per pass, on the stack: the device may ask for any count.
constexpr int CHUNK = 256;

static void add_sample(int32_t* acc, Voice* v, int frames, bool* ended)
{
    const FSOUND_SAMPLE* s = v->sample;
    uint32_t left = s->frames - v->position;
    uint32_t n = left < static_cast<uint32_t>(frames) ? left : static_cast<uint32_t>(frames);
    const int16_t* src = s->pcm + static_cast<size_t>(v->position) * s->channels;
    if (s->channels == 1) {
        for (uint32_t i = 0; i < n; ++i) {
            acc[2 * i] += src[i];
            acc[2 * i + 1] += src[i];
        }
    } else {
        for (uint32_t i = 0; i < 2 * n; ++i)
            acc[i] += src[i];
    }
    v->position += n;
    *ended = v->position >= s->frames;
}

static void add_stream(int32_t* acc, FSOUND_STREAM* s, int frames, bool on_game_thread, bool* ended)
{
    uint64_t read = s->read_pos.load(std::memory_order_relaxed);
    uint64_t avail = s->write_pos.load(std::memory_order_acquire) - read;
    if (avail < static_cast<uint64_t>(frames) && on_game_thread) {
        // A simulated device mixes on the game thread, as fast as its clock runs: decode what is
        // missing here, so its output never depends on how fast the decoder thread ran.
        std::lock_guard<std::mutex> hold(fs.decode_lock);
        fs_stream_fill(s);
        avail = s->write_pos.load(std::memory_order_acquire) - read;
    }
    uint32_t n = avail < static_cast<uint64_t>(frames) ? static_cast<uint32_t>(avail) : static_cast<uint32_t>(frames);
    uint32_t mask = s->ring_frames - 1;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = static_cast<uint32_t>((read + i) & mask);
        acc[2 * i] += s->ring[2 * at];
        acc[2 * i + 1] += s->ring[2 * at + 1];
    }
    s->read_pos.store(read + n, std::memory_order_release);
    // Running dry before the end is an underrun: silence, and the stream goes on when the decoder
    // catches up. Dry after the last frame is the end of a one-shot stream.
    if (n < static_cast<uint32_t>(frames) && s->decoded_all.load(std::memory_order_acquire)
        && s->write_pos.load(std::memory_order_acquire) == read + n) {
        s->finished.store(true, std::memory_order_release);
        *ended = true;
    }
}

static void saturate(const int32_t* acc, int16_t* out, int samples)
{
    for (int i = 0; i < samples; ++i) {
        int32_t v = acc[i];
        out[i] = static_cast<int16_t>(v > 32767 ? 32767 : v < -32768 ? -32768 : v);
    }
}

void fsound_mix(int16_t* out, int frames)
{
    fs.mix_busy.fetch_add(1);
    Voice voices[FS_MAX_CHANNELS];
    uint32_t generation[FS_MAX_CHANNELS];
    bool mixing;
    bool on_game_thread;
    {
        // Held for the copy only; the mixing below runs on the copy.
        std::lock_guard<std::mutex> hold(fs.mix_lock);
        mixing = fs.mixing;
        on_game_thread = std::this_thread::get_id() == fs.game_thread;
        std::memcpy(voices, fs.voices, sizeof voices);
        std::memcpy(generation, fs.generation, sizeof generation);
    }
    if (!mixing) {
        std::memset(out, 0, sizeof(int16_t) * 2 * static_cast<size_t>(frames > 0 ? frames : 0));
        fs.mix_busy.fetch_add(1);
        return;
    }
    bool ended[FS_MAX_CHANNELS] = {};
    int32_t acc[2 * CHUNK];
    for (int done = 0; done < frames; done += CHUNK) {
        int n = frames - done < CHUNK ? frames - done : CHUNK;
        std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
        for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
            if (ended[c])
                continue;
            if (voices[c].sample)
                add_sample(acc, &voices[c], n, &ended[c]);
            else if (voices[c].stream)
                add_stream(acc, voices[c].stream, n, on_game_thread, &ended[c]);
        }
        saturate(acc, out + 2 * static_cast<size_t>(done), 2 * n);
    }
    {
        std::lock_guard<std::mutex> hold(fs.mix_lock);
        for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
            if (fs.generation[c] != generation[c])
                continue;  // the game thread put something new there while this mixed
            if (ended[c])
                fs.voices[c] = {};
            else
                fs.voices[c].position = voices[c].position;
        }
    }
    fs.mix_busy.fetch_add(1);
}
