// stb_vorbis.c -- compiles the stb_vorbis decoder that Debian ships as source (libstb-dev), for
// ogg_decode_stb.cpp, with its allocations routed through ogg_stb_alloc. stb_vorbis mallocs only
// while it opens a stream; decoding uses the stack.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ogg_stb_alloc.h"

static _Thread_local size_t budget_left;

void ogg_stb_alloc_begin(void)
{
    budget_left = OGG_STB_BUDGET_BYTES;
}

void ogg_stb_alloc_end(void)
{
    budget_left = 0;
}

// Zeroed: when a header turns out damaged half way, stb_vorbis's clean-up frees every slot of a
// comment list it had only partly filled.
void* ogg_stb_alloc(size_t bytes)
{
    if (bytes == 0 || bytes > budget_left)
        return NULL;
    budget_left -= bytes;
    return calloc(1, bytes);
}

// The system headers above are in; from here on stb_vorbis's own calls take our allocator.
#define malloc(bytes) ogg_stb_alloc(bytes)
#include <stb_vorbis.h>
