// fsound.cpp -- the library's front: start and stop, the last error, playing samples on channels,
// and the switches tests use.
#include <chrono>
#include <cstdlib>

#include "fsound.h"
#include "fsound_debug.h"
#include "fsound_internal.h"
#include "fsound_output.h"

FsoundState fs;

// The device asks for at most this many frames at a time: about 12 ms at 44100 Hz.
constexpr int DEVICE_FRAMES = 512;

// The last sample asked for on each channel, kept even when the library refuses the call.
static FSOUND_SAMPLE* last_request[FS_MAX_CHANNELS];

void fs_fail(int code)
{
    fs.last_error = code;
}

int64_t fs_wall_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void fs_wait_mixer_out()
{
    uint32_t seen = fs.mix_busy.load();
    if (seen & 1u)
        while (fs.mix_busy.load() == seen)
            std::this_thread::yield();
}

bool fs_sample_is_live(const FSOUND_SAMPLE* sample)
{
    for (const FSOUND_SAMPLE* s = fs.samples; s; s = s->next)
        if (s == sample)
            return true;
    return false;
}

static void release_samples()
{
    FSOUND_SAMPLE* s = fs.samples;
    while (s) {
        FSOUND_SAMPLE* next = s->next;
        delete[] s->pcm;
        delete s;
        s = next;
    }
    fs.samples = nullptr;
}

// A program that ends with the library still started (exit() from anywhere) must not leave the
// decoder thread running into static destruction, which aborts the process.
static void close_at_exit()
{
    if (fs.started)
        FSOUND_Close();
}

signed char FSOUND_Init(int mixrate, int maxsoftwarechannels, unsigned int flags)
{
    static const bool close_registered = std::atexit(close_at_exit) == 0;
    (void)close_registered;
    signed char result = 0;
    if (fs.started) {
        fs_fail(FMOD_ERR_BUSY);
    } else if (mixrate < 8000 || mixrate > 192000 || maxsoftwarechannels < 1) {
        fs_fail(FMOD_ERR_INVALID_PARAM);
    } else {
        fs.mix_rate = mixrate;
        fs.channel_count = maxsoftwarechannels < FS_MAX_CHANNELS ? maxsoftwarechannels : FS_MAX_CHANNELS;
        fs.samples_made = 0;
        fs.streams_made = 0;
        {
            std::lock_guard<std::mutex> hold(fs.mix_lock);
            // The mixer reads it to tell a simulated device, which mixes on this thread.
            fs.game_thread = std::this_thread::get_id();
            for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
                fs.voices[c] = {};
                ++fs.generation[c];
            }
            fs.mixing = true;
        }
        fs.output_open = !fs.manual_output && fsound_output_open(mixrate, DEVICE_FRAMES);
        if (fs.manual_output || fs.output_open) {
            fs.started = true;
            fs_decoder_start();
            fs.last_error = FMOD_ERR_NONE;
            result = 1;
        } else {
            std::lock_guard<std::mutex> hold(fs.mix_lock);
            fs.mixing = false;
            fs_fail(FMOD_ERR_INIT);
        }
    }
    fs_log("FSOUND_Init(%d, %d, %u) = %d", mixrate, maxsoftwarechannels, flags, result);
    return result;
}

void FSOUND_Close()
{
    fs_log("FSOUND_Close()");
    if (!fs.started) {
        fs_fail(FMOD_ERR_UNINITIALIZED);
        return;
    }
    // The device first, so nothing mixes while the streams and samples go.
    if (fs.output_open)
        fsound_output_close();
    fs.output_open = false;
    {
        std::lock_guard<std::mutex> hold(fs.mix_lock);
        fs.mixing = false;
        for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
            fs.voices[c] = {};
            ++fs.generation[c];
        }
    }
    fs_wait_mixer_out();
    fs_decoder_stop();
    fs_streams_release();
    release_samples();
    fs.started = false;
}

int FSOUND_GetError()
{
    fs_log("FSOUND_GetError() = %d", fs.last_error);
    return fs.last_error;
}

// The channel FSOUND_FREE stands for: the first idle one past the music's channel 0. Caller holds
// fs.mix_lock.
static int free_channel()
{
    for (int c = 1; c < fs.channel_count; ++c)
        if (!fs.voices[c].sample && !fs.voices[c].stream)
            return c;
    return -1;
}

int fs_start_voice(int channel, FSOUND_SAMPLE* sample, FSOUND_STREAM* stream)
{
    std::lock_guard<std::mutex> hold(fs.mix_lock);
    if (channel == FSOUND_FREE)
        channel = free_channel();
    if (channel < 0)
        return -1;
    // Whatever played there stops: a new sound on a busy channel replaces the old one.
    fs.voices[channel] = {sample, stream, 0};
    ++fs.generation[channel];
    return channel;
}

int FSOUND_PlaySound(int channel, FSOUND_SAMPLE* sample)
{
    if (channel >= 0 && channel < FS_MAX_CHANNELS)
        last_request[channel] = sample;
    int result = -1;
    if (!fs.started)
        fs_fail(FMOD_ERR_UNINITIALIZED);
    else if (!sample || !fs_sample_is_live(sample) || channel < FSOUND_FREE || channel >= fs.channel_count)
        fs_fail(FMOD_ERR_INVALID_PARAM);
    else if ((result = fs_start_voice(channel, sample, nullptr)) < 0)
        fs_fail(FMOD_ERR_CHANNEL_ALLOC);
    if (fs_log_on()) {
        char name[32];
        fs_log("FSOUND_PlaySound(%d, %s) = %d", channel, fs_sample_name(sample, name, sizeof name), result);
    }
    return result;
}

FSOUND_SAMPLE* fsound_debug_last_request(int channel)
{
    return channel >= 0 && channel < FS_MAX_CHANNELS ? last_request[channel] : nullptr;
}

void fsound_debug_reset()
{
    for (auto& s : last_request)
        s = nullptr;
}

void fsound_debug_manual_output(bool on)
{
    fs.manual_output = on;
}

bool fsound_debug_channel_busy(int channel)
{
    if (channel < 0 || channel >= FS_MAX_CHANNELS)
        return false;
    std::lock_guard<std::mutex> hold(fs.mix_lock);
    return fs.voices[channel].sample || fs.voices[channel].stream;
}

unsigned int fsound_debug_sample_frames(const FSOUND_SAMPLE* sample)
{
    return fs.started && fs_sample_is_live(sample) ? sample->frames : 0;
}

void fsound_debug_release_samples()
{
    {
        std::lock_guard<std::mutex> hold(fs.mix_lock);
        for (int c = 0; c < FS_MAX_CHANNELS; ++c) {
            if (fs.voices[c].sample) {
                fs.voices[c] = {};
                ++fs.generation[c];
            }
        }
    }
    // The mixer may still hold a copy of a voice it took before the lock was let go.
    fs_wait_mixer_out();
    release_samples();
}
