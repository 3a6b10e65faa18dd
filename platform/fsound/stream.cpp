// stream.cpp -- OGG Vorbis music streams: opened from a file, decoded a little ahead of the mixer
// into a ring (by the library's decoder thread, or by the mixer where there is none), played once
// or looped without a gap.
#include <climits>
#include <cstring>

#include "fsound.h"
#include "fsound_internal.h"
#include "fsound_output.h"

// About 0.37 s at 44100 Hz: the decoder thread wakes every few milliseconds, so the ring never runs
// dry unless the disk stalls for longer than that.
constexpr uint32_t RING_FRAMES = 16384;
// Input frames decoded per read.
constexpr uint32_t READ_FRAMES = 1024;
// A playing stream whose position has not moved for this long sits on a stalled or lost device;
// the wall clock then stands in for it.
constexpr int64_t STALL_MS = 250;

bool fs_stream_is_open(const FSOUND_STREAM* stream)
{
    if (!stream)
        return false;
    for (const FSOUND_STREAM* s = fs.streams; s; s = s->next)
        if (s == stream)
            return true;
    return false;
}

static void ring_write(FSOUND_STREAM* s, uint64_t* w, const int16_t* frames, uint32_t n)
{
    uint32_t mask = s->ring_frames - 1;
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t at = static_cast<uint32_t>((*w + i) & mask);
        s->ring[2 * at] = frames[2 * i];
        s->ring[2 * at + 1] = frames[2 * i + 1];
    }
    *w += n;
}

// The common case: the file is at the mix rate, mono or stereo; copied in runs up to the ring's
// wrap-around.
static void ring_write_direct(FSOUND_STREAM* s, uint64_t* w, const int16_t* frames, uint32_t n, int channels)
{
    uint32_t mask = s->ring_frames - 1;
    while (n > 0) {
        uint32_t at = static_cast<uint32_t>(*w & mask);
        uint32_t run = s->ring_frames - at < n ? s->ring_frames - at : n;
        int16_t* dst = s->ring + 2 * static_cast<size_t>(at);
        if (channels == 2) {
            std::memcpy(dst, frames, sizeof(int16_t) * 2 * run);
        } else {
            for (uint32_t i = 0; i < run; ++i)
                dst[2 * i] = dst[2 * i + 1] = frames[i];
        }
        frames += static_cast<size_t>(run) * channels;
        *w += run;
        n -= run;
    }
}

void fs_stream_fill(FSOUND_STREAM* s)
{
    const bool same_rate = s->resampler.in_rate == s->resampler.out_rate;
    const uint32_t per_frame = same_rate ? 1 : resampler_max_out(&s->resampler);
    int16_t out[2 * 256];
    uint64_t w = s->write_pos.load(std::memory_order_relaxed);
    while (!s->decoded_all.load(std::memory_order_relaxed)) {
        uint64_t room = s->ring_frames - (w - s->read_pos.load(std::memory_order_acquire));
        if (s->at_end) {
            if (room < per_frame)
                break;
            ring_write(s, &w, out, resampler_flush(&s->resampler, out));
            s->write_pos.store(w, std::memory_order_release);
            s->decoded_all.store(true, std::memory_order_release);
            break;
        }
        uint64_t fit = room / per_frame;
        uint32_t want = fit < READ_FRAMES ? static_cast<uint32_t>(fit) : READ_FRAMES;
        if (want == 0)
            break;
        // Stereo at the mix rate, the usual music file, is decoded straight into the ring.
        int16_t* target = s->scratch;
        if (same_rate && s->file_channels == 2) {
            uint32_t at = static_cast<uint32_t>(w & (s->ring_frames - 1));
            if (want > s->ring_frames - at)
                want = s->ring_frames - at;
            target = s->ring + 2 * static_cast<size_t>(at);
        }
        int channels = s->file_channels;
        long got = ogg_decode_read(s->decoder, target, static_cast<size_t>(want) * static_cast<size_t>(s->file_channels),
                                   &channels);
        if (got == 0 && s->loop && s->decoded_since_rewind && ogg_decode_rewind(s->decoder)) {
            // The loop goes on from the first frame, through the same resampler, so no gap opens.
            s->decoded_since_rewind = false;
            continue;
        }
        if (got <= 0) {
            s->at_end = true;  // the end of the file, or damage from which nothing more can be read
            continue;
        }
        uint32_t frames = static_cast<uint32_t>(got);
        if (target != s->scratch && channels == 2) {
            w += frames;
            s->decoded_since_rewind = true;
            s->write_pos.store(w, std::memory_order_release);
            continue;
        }
        if (target != s->scratch)  // a chained file changed its layout: take the long way
            std::memmove(s->scratch, target, sizeof(int16_t) * frames * static_cast<size_t>(channels));
        if (same_rate && channels <= 2) {
            ring_write_direct(s, &w, s->scratch, frames, channels);
        } else {
            for (uint32_t f = 0; f < frames; ++f) {
                const int16_t* x = s->scratch + static_cast<size_t>(f) * channels;
                int16_t frame[2] = {x[0], channels > 1 ? x[1] : x[0]};
                ring_write(s, &w, out, resampler_push(&s->resampler, frame, out));
            }
        }
        s->decoded_since_rewind = true;
        s->write_pos.store(w, std::memory_order_release);
    }
}

static void release_stream(FSOUND_STREAM* s)
{
    ogg_decode_close(s->decoder);
    delete[] s->ring;
    delete[] s->scratch;
    delete s;
}

static FSOUND_STREAM* open_stream(const char* filename, bool loop)
{
    int error = FMOD_ERR_NONE;
    OggDecoder* decoder = ogg_decode_open_file(filename, &error);
    if (!decoder) {
        fs_fail(error);
        return nullptr;
    }
    int channels = ogg_decode_channels(decoder);
    long rate = ogg_decode_rate(decoder);
    if (channels < 1 || rate < 1000 || rate > 192000) {
        ogg_decode_close(decoder);
        fs_fail(FMOD_ERR_FILE_FORMAT);
        return nullptr;
    }
    FSOUND_STREAM* s = new FSOUND_STREAM();
    s->decoder = decoder;
    s->loop = loop;
    s->file_channels = channels;
    resampler_start(&s->resampler, static_cast<uint32_t>(rate), static_cast<uint32_t>(fs.mix_rate));
    uint64_t length = resampler_out_frames(ogg_decode_frames(decoder), static_cast<uint32_t>(rate),
                                           static_cast<uint32_t>(fs.mix_rate));
    s->length = length > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(length);
    s->ring_frames = RING_FRAMES;
    s->ring = new int16_t[2 * RING_FRAMES];
    s->scratch = new int16_t[static_cast<size_t>(READ_FRAMES) * static_cast<size_t>(channels)];
    s->id = ++fs.streams_made;
    // Decoded ahead before anyone can play it, so playback starts at once.
    std::lock_guard<std::mutex> hold(fs.decode_lock);
    fs_stream_fill(s);
    s->next = fs.streams;
    fs.streams = s;
    return s;
}

FSOUND_STREAM* FSOUND_Stream_OpenFile(const char* filename, unsigned int mode, int length)
{
    FSOUND_STREAM* result = nullptr;
    if (!fs.started)
        fs_fail(FMOD_ERR_UNINITIALIZED);
    else if (!filename || (mode & FSOUND_LOADMEMORY))
        fs_fail(FMOD_ERR_INVALID_PARAM);
    else
        result = open_stream(filename, (mode & FSOUND_LOOP_NORMAL) != 0);
    if (fs_log_on()) {
        char name[32];
        fs_log("FSOUND_Stream_OpenFile(\"%s\", %u, %d) = %s", filename ? filename : "(null)", mode, length,
               fs_stream_name(result, name, sizeof name));
    }
    return result;
}

// Refuses calls before the start and handles the library does not hold.
static bool usable(FSOUND_STREAM* stream)
{
    if (!fs.started) {
        fs_fail(FMOD_ERR_UNINITIALIZED);
        return false;
    }
    if (!fs_stream_is_open(stream)) {
        fs_fail(FMOD_ERR_INVALID_PARAM);
        return false;
    }
    return true;
}

unsigned int FSOUND_Stream_GetLength(FSOUND_STREAM* stream)
{
    unsigned int result = usable(stream) ? stream->length : 0;
    if (fs_log_on()) {
        char name[32];
        fs_log("FSOUND_Stream_GetLength(%s) = %u", fs_stream_name(stream, name, sizeof name), result);
    }
    return result;
}

void fs_detach_stream(FSOUND_STREAM* stream)
{
    {
        std::lock_guard<std::mutex> hold(fs.mix_lock);
        for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
            if (fs.voices[c].stream == stream) {
                fs.voices[c] = {};
                ++fs.generation[c];
            }
        }
    }
    // Also when it was on no channel: a sound that replaced it there may have done so while the
    // mixer still held it.
    fs_wait_mixer_out();
}

static void rewind_stream(FSOUND_STREAM* s)
{
    std::lock_guard<std::mutex> hold(fs.decode_lock);
    ogg_decode_rewind(s->decoder);
    resampler_start(&s->resampler, s->resampler.in_rate, s->resampler.out_rate);
    s->write_pos.store(0);
    s->read_pos.store(0);
    s->decoded_all.store(false);
    s->finished.store(false);
    s->at_end = false;
    s->decoded_since_rewind = false;
    fs_stream_fill(s);
}

int FSOUND_Stream_Play(int channel, FSOUND_STREAM* stream)
{
    int result = -1;
    if (usable(stream)) {
        if (channel < FSOUND_FREE || channel >= fs.channel_count) {
            fs_fail(FMOD_ERR_INVALID_PARAM);
        } else {
            fs_detach_stream(stream);
            if (stream->played)
                rewind_stream(stream);
            result = fs_start_voice(channel, nullptr, stream);
            if (result < 0) {
                fs_fail(FMOD_ERR_CHANNEL_ALLOC);
            } else {
                stream->played = true;
                stream->playing_started = true;
                stream->play_start_ms = fs_wall_ms();
                stream->seen_position = 0;
                stream->seen_moved_ms = stream->play_start_ms;
                stream->reported_position = 0;
            }
        }
    }
    if (fs_log_on()) {
        char name[32];
        fs_log("FSOUND_Stream_Play(%d, %s) = %d", channel, fs_stream_name(stream, name, sizeof name), result);
    }
    return result;
}

static unsigned int stream_position(FSOUND_STREAM* s)
{
    uint64_t played = s->read_pos.load(std::memory_order_acquire);
    if (s->loop)
        return s->length ? static_cast<unsigned int>(played % s->length) : 0;
    if (s->finished.load(std::memory_order_acquire) && played < s->length)
        played = s->length;
    if (s->playing_started && !s->finished.load(std::memory_order_acquire)) {
        int64_t now = fs_wall_ms();
        if (played != s->seen_position) {
            s->seen_position = played;
            s->seen_moved_ms = now;
        } else if (now - s->seen_moved_ms > STALL_MS) {
            // The device has stopped taking sound (stalled, or lost): whoever waits for the end
            // would wait for ever, so the wall clock since the start stands in for it.
            uint64_t by_wall = static_cast<uint64_t>(now - s->play_start_ms) * static_cast<uint64_t>(fs.mix_rate) / 1000;
            if (by_wall > s->length)
                by_wall = s->length;
            if (by_wall > played)
                played = by_wall;
        }
    }
    if (played < s->reported_position)
        played = s->reported_position;
    s->reported_position = played;
    return played > UINT_MAX ? UINT_MAX : static_cast<unsigned int>(played);
}

unsigned int FSOUND_Stream_GetPosition(FSOUND_STREAM* stream)
{
    unsigned int result = 0;
    if (usable(stream)) {
        // A caller polling the position lets a simulated clock run on.
        fsound_output_idle();
        result = stream_position(stream);
    }
    fs_log_position(stream, result);
    return result;
}

signed char FSOUND_Stream_Stop(FSOUND_STREAM* stream)
{
    signed char result = 0;
    if (usable(stream)) {
        fs_detach_stream(stream);
        stream->playing_started = false;
        result = 1;
    }
    if (fs_log_on()) {
        char name[32];
        fs_log("FSOUND_Stream_Stop(%s) = %d", fs_stream_name(stream, name, sizeof name), result);
    }
    return result;
}

signed char FSOUND_Stream_Close(FSOUND_STREAM* stream)
{
    signed char result = 0;
    char name[32];
    fs_stream_name(stream, name, sizeof name);
    if (usable(stream)) {
        fs_detach_stream(stream);
        {
            std::lock_guard<std::mutex> hold(fs.decode_lock);
            for (FSOUND_STREAM** link = &fs.streams; *link; link = &(*link)->next) {
                if (*link == stream) {
                    *link = stream->next;
                    break;
                }
            }
        }
        release_stream(stream);
        result = 1;
    }
    fs_log("FSOUND_Stream_Close(%s) = %d", name, result);
    return result;
}

void fs_streams_release()
{
    std::lock_guard<std::mutex> hold(fs.decode_lock);
    FSOUND_STREAM* s = fs.streams;
    while (s) {
        FSOUND_STREAM* next = s->next;
        release_stream(s);
        s = next;
    }
    fs.streams = nullptr;
}
