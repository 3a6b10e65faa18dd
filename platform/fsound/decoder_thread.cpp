// decoder_thread.cpp -- the library's decoder thread: wakes every few milliseconds and tops up the
// ring of every open stream, so a device mixing on its own thread never waits for a decoder.
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "fsound_internal.h"

// A full ring lasts about 0.37 s at 44100 Hz: waking this often, the decoder keeps it from running
// dry unless the disk stalls for longer than that.
constexpr auto DECODER_PERIOD = std::chrono::milliseconds(5);

// Between FSOUND_Init and FSOUND_Close.
static std::thread decoder;
static bool decoder_quit;  // under fs.decode_lock
static std::condition_variable decoder_wake;

static void decoder_main()
{
    std::unique_lock<std::mutex> hold(fs.decode_lock);
    while (!decoder_quit) {
        for (FSOUND_STREAM* s = fs.streams; s; s = s->next)
            fs_stream_fill(s);
        decoder_wake.wait_for(hold, DECODER_PERIOD, [] { return decoder_quit; });
    }
}

void fs_decoder_start()
{
    {
        std::lock_guard<std::mutex> hold(fs.decode_lock);
        decoder_quit = false;
    }
    decoder = std::thread(decoder_main);
}

void fs_decoder_stop()
{
    {
        std::lock_guard<std::mutex> hold(fs.decode_lock);
        decoder_quit = true;
    }
    decoder_wake.notify_all();
    if (decoder.joinable())
        decoder.join();
}

bool fs_decoder_threaded()
{
    return true;
}
