// stb_vorbis.c -- compiles the stb_vorbis decoder that Debian ships as source (libstb-dev), for
// ogg_decode_stb.cpp, with its allocations routed through ogg_stb_alloc. stb_vorbis allocates only
// while it opens a stream; decoding uses the stack.
#include <alloca.h>
#include <assert.h>
#include <limits.h>
#include <math.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "ogg_stb_alloc.h"

// Each block is linked into the list of the opening in progress, so that what stb_vorbis has not
// given back when it refuses an image can be freed here; once an opening succeeds, its blocks
// leave the list and belong to the decoder, which frees them when it closes.
typedef union Block {
    struct {
        union Block* previous;
        union Block* next;
        int listed;
    } link;
    max_align_t align;  // what follows is aligned for anything
} Block;

static _Thread_local Block* opening;
static _Thread_local size_t budget_left;

void ogg_stb_alloc_begin(void)
{
    opening = NULL;
    budget_left = OGG_STB_BUDGET_BYTES;
}

void ogg_stb_alloc_end(int opened)
{
    Block* block = opening;
    while (block) {
        Block* next = block->link.next;
        if (opened)
            block->link.listed = 0;
        else
            free(block);
        block = next;
    }
    opening = NULL;
    budget_left = 0;
}

// Zeroed: when a header turns out damaged half way, stb_vorbis's clean-up frees every slot of a
// list it had only partly filled.
void* ogg_stb_alloc(size_t bytes)
{
    if (bytes == 0 || bytes > budget_left)
        return NULL;
    Block* block = calloc(1, sizeof(Block) + bytes);
    if (!block)
        return NULL;
    budget_left -= bytes;
    block->link.listed = 1;
    block->link.next = opening;
    if (opening)
        opening->link.previous = block;
    opening = block;
    return block + 1;
}

void ogg_stb_free(void* pointer)
{
    if (!pointer)
        return;
    Block* block = (Block*)pointer - 1;
    if (block->link.listed) {
        if (block->link.previous)
            block->link.previous->link.next = block->link.next;
        else
            opening = block->link.next;
        if (block->link.next)
            block->link.next->link.previous = block->link.previous;
    }
    free(block);
}

// The system headers above are in; from here on stb_vorbis's own calls take our allocator. Only
// its whole-file helpers, which we do not call, would grow a block: refused.
#define malloc(bytes) ogg_stb_alloc(bytes)
#define free(pointer) ogg_stb_free(pointer)
#define realloc(pointer, bytes) NULL
#include <stb_vorbis.h>
