// decoder_no_thread.cpp -- for platforms without threads (the browser): no decoder thread is
// started, and the mixer decodes each stream as it plays it, on whichever thread calls it.
#include "fsound_internal.h"

void fs_decoder_start() {}

void fs_decoder_stop() {}

bool fs_decoder_threaded()
{
    return false;
}
