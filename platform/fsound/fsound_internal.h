// fsound_internal.h -- what the library's own files share: the sample and stream records, the
// channel table the mixer reads, the resampler, and the call log. Not for the game.
#pragma once
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <mutex>
#include <thread>

#include "fsound.h"
#include "ogg_decode.h"

constexpr int FS_MAX_CHANNELS = 32;

// Turns a run of frames at one rate into frames at another by linear interpolation, one input
// frame at a time, so a stream can be converted as it is decoded. Output frame k sits at input
// position k * in_rate / out_rate; a whole input of n frames gives ceil(n * out_rate / in_rate)
// frames once flushed.
struct Resampler {
    uint32_t in_rate;
    uint32_t out_rate;
    uint32_t phase;      // position of the next output past `last`, in units of 1/out_rate frames
    int16_t last[2];
    bool primed;         // `last` holds a frame
};
void resampler_start(Resampler* r, uint32_t in_rate, uint32_t out_rate);
// Most frames one push or flush can write.
uint32_t resampler_max_out(const Resampler* r);
// Feeds one stereo input frame; writes 0 or more stereo frames to out, returns their count.
uint32_t resampler_push(Resampler* r, const int16_t frame[2], int16_t* out);
// Ends the input: writes the frames that sit past the last input frame.
uint32_t resampler_flush(Resampler* r, int16_t* out);
// Frames a whole input of `frames` frames becomes.
uint64_t resampler_out_frames(uint64_t frames, uint32_t in_rate, uint32_t out_rate);

// A loaded sample: stereo 16-bit PCM at the mix rate (mono made stereo at load, so the mixer has
// one plain loop), owned by the library until FSOUND_Close.
struct FSOUND_SAMPLE {
    int id;               // creation number since the library started, for the call log
    uint32_t frames;
    int16_t* pcm;         // 2 * frames values, left and right
    FSOUND_SAMPLE* next;  // the library's list of live samples
};

// An open stream. The decoder (the library's decoder thread, or the mixer itself when it runs on
// the game thread or there is no decoder thread) fills `ring` with stereo frames at the mix rate;
// the mixer empties it. Only the decoder moves write_pos and only the mixer moves read_pos, so
// neither waits for the other.
struct FSOUND_STREAM {
    int id;
    bool loop;
    OggDecoder* decoder;      // owns the file
    int file_channels;
    Resampler resampler;
    uint32_t length;          // frames at the mix rate of one pass through the file
    int16_t* ring;            // ring_frames stereo frames
    uint32_t ring_frames;     // a power of two
    int16_t* scratch;         // decoder's staging for one read
    bool decoded_since_rewind;  // guards a loop over a file with no frames
    bool at_end;              // a one-shot file is read; the resampler's tail is still to go
    bool played;              // started at least once: the next start rewinds
    std::atomic<uint64_t> write_pos;
    std::atomic<uint64_t> read_pos;     // frames played since the last start: the position
    std::atomic<bool> decoded_all;      // a one-shot stream has delivered its last frame
    std::atomic<bool> finished;         // ... and the mixer has played it
    // Game thread only: when playback started and when the position last moved, by the wall
    // clock, so a stalled device cannot hold a caller's wait for ever; and the highest position
    // given out since the start, so the device's own count, behind the wall clock's when it
    // resumes, never takes a one-shot stream's position back.
    int64_t play_start_ms;
    uint64_t seen_position;
    int64_t seen_moved_ms;
    uint64_t reported_position;
    bool playing_started;
    FSOUND_STREAM* next;      // the library's list of open streams (under fs.decode_lock)
};

// What one channel plays. A channel holds a sample or a stream, never both.
struct Voice {
    FSOUND_SAMPLE* sample;
    FSOUND_STREAM* stream;
    uint32_t position;        // next frame of the sample
};

// The library's state, one instance, alive for the whole process; FSOUND_Init and FSOUND_Close
// reset it.
struct FsoundState {
    // Game thread only.
    bool started;
    int last_error;
    int mix_rate;
    int channel_count;
    int samples_made;
    int streams_made;
    FSOUND_SAMPLE* samples;
    bool manual_output;       // tests drive fsound_mix themselves; no device is opened
    bool output_open;
    std::thread::id game_thread;

    // The channel table, shared with the mixer. A game-thread change bumps the channel's
    // generation, so the mixer never writes back over a sound started while it mixed.
    std::mutex mix_lock;
    bool mixing;              // under mix_lock: the mixer may play the voices
    Voice voices[FS_MAX_CHANNELS];
    uint32_t generation[FS_MAX_CHANNELS];

    // Odd while the mixer is inside fsound_mix; lets the game thread wait until the mixer has let
    // go of what was just taken from it.
    std::atomic<uint32_t> mix_busy;

    // Decoding: the list of open streams and their decoders.
    std::mutex decode_lock;
    FSOUND_STREAM* streams;
};
extern FsoundState fs;

void fs_fail(int code);
// Puts a sample or a stream on a channel (FSOUND_FREE: the first idle one past 0), replacing what
// played there; the channel, or -1 when none is free.
int fs_start_voice(int channel, FSOUND_SAMPLE* sample, FSOUND_STREAM* stream);
// Waits until a mix that may have started before the caller's last change has ended.
void fs_wait_mixer_out();
// Takes the stream off whichever channel plays it (waits for the mixer to let go).
void fs_detach_stream(FSOUND_STREAM* stream);
// Decodes into the stream's ring until it is full or the file has ended. Caller holds
// fs.decode_lock.
void fs_stream_fill(FSOUND_STREAM* stream);
// The decoder thread, which keeps every open stream's ring filled (decoder_thread.cpp), or none
// where the platform has no threads (decoder_no_thread.cpp): chosen at link time. Started by
// FSOUND_Init, stopped by FSOUND_Close.
void fs_decoder_start();
void fs_decoder_stop();
// Whether a decoder thread fills the rings; without one the mixer decodes what it is short of.
bool fs_decoder_threaded();
// Closes every open stream (library shutdown).
void fs_streams_release();
bool fs_stream_is_open(const FSOUND_STREAM* stream);
bool fs_sample_is_live(const FSOUND_SAMPLE* sample);
int64_t fs_wall_ms();

// The call log (fsound_call_log_open). fs_log writes one line when the log is open.
bool fs_log_on();
void fs_log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Successive position queries of one stream fold into one line.
void fs_log_position(const FSOUND_STREAM* stream, unsigned int result);
// "sample#3", "stream#1", "null", or "sample?" for a handle the library does not hold.
const char* fs_sample_name(const FSOUND_SAMPLE* sample, char* buffer, size_t size);
const char* fs_stream_name(const FSOUND_STREAM* stream, char* buffer, size_t size);
