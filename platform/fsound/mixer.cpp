// mixer.cpp -- mixes the music stream and the effect channels into the device's buffer, saturating
// instead of wrapping when the sum leaves 16 bits.
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "fsound_internal.h"
#include "fsound_output.h"

// Frames mixed per pass, on the stack: the device may ask for any count.
constexpr int CHUNK = 256;

// Adds `count` stereo frames to the chunk's sums. The first voice of a chunk stores instead and
// clears the rest of the chunk, which saves a separate clearing pass.
static void put(int32_t* acc, const int16_t* src, uint32_t count, int chunk, bool* fresh)
{
    if (*fresh) {
        for (uint32_t i = 0; i < 2 * count; ++i)
            acc[i] = src[i];
        for (uint32_t i = 2 * count; i < 2 * static_cast<uint32_t>(chunk); ++i)
            acc[i] = 0;
        *fresh = false;
    } else {
        for (uint32_t i = 0; i < 2 * count; ++i)
            acc[i] += src[i];
    }
}

static void add_sample(int32_t* acc, Voice* v, int frames, bool* fresh, bool* ended)
{
    const FSOUND_SAMPLE* s = v->sample;
    uint32_t left = s->frames - v->position;
    uint32_t n = left < static_cast<uint32_t>(frames) ? left : static_cast<uint32_t>(frames);
    put(acc, s->pcm + 2 * static_cast<size_t>(v->position), n, frames, fresh);
    v->position += n;
    *ended = v->position >= s->frames;
}

static void add_stream(int32_t* acc, FSOUND_STREAM* s, int frames, bool decode_here, bool* fresh, bool* ended)
{
    uint64_t read = s->read_pos.load(std::memory_order_relaxed);
    uint64_t avail = s->write_pos.load(std::memory_order_acquire) - read;
    if (avail < static_cast<uint64_t>(frames) && decode_here) {
        // A simulated device mixes on the game thread, as fast as its clock runs: decode what is
        // missing here, so its output never depends on how fast the decoder thread ran. Without a
        // decoder thread nobody else would.
        std::lock_guard<std::mutex> hold(fs.decode_lock);
        fs_stream_fill(s);
        avail = s->write_pos.load(std::memory_order_acquire) - read;
    }
    uint32_t n = avail < static_cast<uint64_t>(frames) ? static_cast<uint32_t>(avail) : static_cast<uint32_t>(frames);
    // In at most two runs, either side of the ring's wrap-around.
    uint32_t at = static_cast<uint32_t>(read & (s->ring_frames - 1));
    uint32_t first = s->ring_frames - at < n ? s->ring_frames - at : n;
    put(acc, s->ring + 2 * static_cast<size_t>(at), first, frames, fresh);
    if (n > first)
        put(acc + 2 * static_cast<size_t>(first), s->ring, n - first, frames - static_cast<int>(first), fresh);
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
    int i = 0;
#ifdef __SSE2__
    // The saturating pack clips eight sums at once.
    for (; i + 8 <= samples; i += 8) {
        __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i));
        __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(acc + i + 4));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packs_epi32(lo, hi));
    }
#endif
    for (; i < samples; ++i) {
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
    bool decode_here;
    {
        // Held for the copy only; the mixing below runs on the copy.
        std::lock_guard<std::mutex> hold(fs.mix_lock);
        mixing = fs.mixing;
        decode_here = !fs_decoder_threaded() || std::this_thread::get_id() == fs.game_thread;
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
        bool fresh = true;
        for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
            if (ended[c])
                continue;
            if (voices[c].sample)
                add_sample(acc, &voices[c], n, &fresh, &ended[c]);
            else if (voices[c].stream)
                add_stream(acc, voices[c].stream, n, decode_here, &fresh, &ended[c]);
        }
        if (fresh)
            std::memset(acc, 0, sizeof(int32_t) * 2 * static_cast<size_t>(n));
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
