// sim_audio.cpp -- the sound library's output on the virtual clock: as the clock moves, the mixer
// is asked for exactly the sample frames a device at the open rate would have played, on the game
// thread, optionally copied into a WAV file.
#include <cstdio>

#include "fsound_output.h"
#include "sim_internal.h"

static bool no_sound;
static bool open;
static int rate;
static int block;
static uint32_t open_ms;     // clock at fsound_output_open
static uint64_t mixed;       // frames mixed since then
static int lock_depth;
static bool mixing;          // a mixer that itself locks and unlocks must not start a second mix
static int16_t buffer[SIM_AUDIO_MAX_BLOCK * 2];

static char capture_path[4096];
static FILE* capture;
static char capture_buffer[1 << 16];  // stdio would otherwise allocate its own at the first write
static uint64_t capture_bytes;
static int capture_rate;

void sim_set_no_sound(bool on)
{
    no_sound = on;
}

static void put_u32(uint8_t* at, uint32_t v)
{
    at[0] = static_cast<uint8_t>(v);
    at[1] = static_cast<uint8_t>(v >> 8);
    at[2] = static_cast<uint8_t>(v >> 16);
    at[3] = static_cast<uint8_t>(v >> 24);
}

// The 44-byte header of a 16-bit stereo PCM WAV file holding data_bytes of samples.
static void write_wav_header(FILE* file, int sample_rate, uint64_t data_bytes)
{
    const uint32_t data = data_bytes > 0xFFFFFFF0u - 36 ? 0xFFFFFFF0u - 36 : static_cast<uint32_t>(data_bytes);
    uint8_t h[44] = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ',
                     16, 0, 0, 0, 1, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 16, 0,
                     'd', 'a', 't', 'a', 0, 0, 0, 0};
    put_u32(h + 4, 36 + data);
    put_u32(h + 24, static_cast<uint32_t>(sample_rate));
    put_u32(h + 28, static_cast<uint32_t>(sample_rate) * 4);
    put_u32(h + 40, data);
    std::fseek(file, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, file);
    std::fseek(file, 0, SEEK_END);
}

static void complete_capture()
{
    if (!capture)
        return;
    write_wav_header(capture, capture_rate, capture_bytes);
    std::fflush(capture);
}

bool sim_set_audio_capture(const char* path)
{
    sim_audio_finish();
    capture_path[0] = '\0';
    if (!path)
        return true;
    if (std::snprintf(capture_path, sizeof capture_path, "%s", path) >= static_cast<int>(sizeof capture_path)) {
        capture_path[0] = '\0';
        return false;
    }
    // Created now, so a bad path is known before the run starts; the header is rewritten later.
    capture = std::fopen(capture_path, "wb");
    if (!capture) {
        capture_path[0] = '\0';
        return false;
    }
    std::setvbuf(capture, capture_buffer, _IOFBF, sizeof capture_buffer);
    capture_bytes = 0;
    capture_rate = open ? rate : 44100;
    write_wav_header(capture, capture_rate, 0);
    return true;
}

void sim_audio_catch_up()
{
    if (!open || lock_depth > 0 || mixing)
        return;
    mixing = true;
    SimStatus* status = sim_status_mut();
    // Counted from the opening instant, so the fractions of a frame per millisecond never drift.
    const uint64_t due = static_cast<uint64_t>(sim_now() - open_ms) * static_cast<uint64_t>(rate) / 1000;
    while (mixed < due) {
        const int frames = static_cast<int>(due - mixed < static_cast<uint64_t>(block) ? due - mixed : block);
        fsound_mix(buffer, frames);
        mixed += static_cast<uint64_t>(frames);
        status->audio_frames_mixed += frames;
        status->audio_mix_calls++;
        if (frames > status->audio_largest_call)
            status->audio_largest_call = frames;
        if (capture) {
            std::fwrite(buffer, sizeof(int16_t) * 2, static_cast<size_t>(frames), capture);
            capture_bytes += static_cast<uint64_t>(frames) * 4;
        }
    }
    mixing = false;
}

void sim_audio_reset()
{
    no_sound = false;
    open = false;
    rate = 0;
    block = 0;
    mixed = 0;
    lock_depth = 0;
    mixing = false;
}

void sim_audio_finish()
{
    if (capture) {
        complete_capture();
        std::fclose(capture);
        capture = nullptr;
    }
}

bool fsound_output_open(int sample_rate, int frames)
{
    SimStatus* status = sim_status_mut();
    if (no_sound || open || sample_rate <= 0 || frames <= 0)
        return false;
    open = true;
    rate = sample_rate;
    block = frames < SIM_AUDIO_MAX_BLOCK ? frames : SIM_AUDIO_MAX_BLOCK;
    open_ms = sim_now();
    mixed = 0;
    lock_depth = 0;
    status->audio_open = true;
    status->audio_rate = rate;
    status->audio_block = block;
    status->audio_opens++;
    if (capture && capture_bytes == 0) {
        capture_rate = rate;
        write_wav_header(capture, capture_rate, 0);
    }
    return true;
}

void fsound_output_close()
{
    open = false;
    sim_status_mut()->audio_open = false;
    complete_capture();
}

void fsound_output_lock()
{
    lock_depth++;
}

// Mixing waits while the library holds the lock; what fell due meanwhile is mixed as it lets go.
void fsound_output_unlock()
{
    if (lock_depth > 0 && --lock_depth == 0)
        sim_audio_catch_up();
}

void fsound_output_idle()
{
    sim_advance(1);
}
