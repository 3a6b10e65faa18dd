// resample.cpp -- converts sample frames between rates by linear interpolation, one frame at a time,
// so streams convert as they decode and samples convert once at load.
#include "fsound_internal.h"

void resampler_start(Resampler* r, uint32_t in_rate, uint32_t out_rate)
{
    *r = {};
    r->in_rate = in_rate;
    r->out_rate = out_rate;
}

uint32_t resampler_max_out(const Resampler* r)
{
    return r->out_rate / r->in_rate + 2;
}

static int16_t lerp(int32_t a, int32_t b, uint32_t phase, uint32_t scale)
{
    return static_cast<int16_t>(a + static_cast<int32_t>((static_cast<int64_t>(b - a) * phase) / scale));
}

uint32_t resampler_push(Resampler* r, const int16_t frame[2], int16_t* out)
{
    if (r->in_rate == r->out_rate) {
        out[0] = frame[0];
        out[1] = frame[1];
        return 1;
    }
    uint32_t n = 0;
    if (r->primed) {
        while (r->phase < r->out_rate) {
            out[2 * n] = lerp(r->last[0], frame[0], r->phase, r->out_rate);
            out[2 * n + 1] = lerp(r->last[1], frame[1], r->phase, r->out_rate);
            ++n;
            r->phase += r->in_rate;
        }
        r->phase -= r->out_rate;
    }
    r->last[0] = frame[0];
    r->last[1] = frame[1];
    r->primed = true;
    return n;
}

uint32_t resampler_flush(Resampler* r, int16_t* out)
{
    uint32_t n = 0;
    if (r->in_rate != r->out_rate && r->primed) {
        // The last input frame is held over the span it stands for.
        while (r->phase < r->out_rate) {
            out[2 * n] = r->last[0];
            out[2 * n + 1] = r->last[1];
            ++n;
            r->phase += r->in_rate;
        }
    }
    r->phase = 0;
    r->primed = false;
    return n;
}

uint64_t resampler_out_frames(uint64_t frames, uint32_t in_rate, uint32_t out_rate)
{
    if (in_rate == out_rate)
        return frames;
    // A length that a file states may be anything up to 2^63: whole runs of in_rate frames first,
    // so the product cannot wrap, and a length past what 64 bits hold stays at the most they do.
    uint64_t whole = frames / in_rate;
    uint64_t part = frames % in_rate;
    if (whole > (UINT64_MAX - out_rate) / out_rate)
        return UINT64_MAX;
    return whole * out_rate + (part * out_rate + in_rate - 1) / in_rate;
}
