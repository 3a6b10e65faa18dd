// ogg_stb_alloc.h -- where stb_vorbis takes its memory from (stb_vorbis.c): zeroed blocks, within a
// budget for each decoder it opens, and given back whole when an opening fails. A damaged header
// can state a comment of two gigabytes or thousands of huge codebooks, which stb_vorbis would ask
// for before reading a byte of them; and some of its error paths drop blocks they took.
#pragma once
#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

// What one opening may take in all: 20 times what the game's music needs (about 180 KB).
#define OGG_STB_BUDGET_BYTES (4u << 20)

// Around each stb_vorbis_open_*: the budget starts afresh, and at the end the blocks taken belong
// to the decoder (opened) or are all freed (not opened). Outside, every request is refused.
void ogg_stb_alloc_begin(void);
void ogg_stb_alloc_end(int opened);
// stb_vorbis's malloc and free: a zeroed block, or null once the budget is spent.
void* ogg_stb_alloc(size_t bytes);
void ogg_stb_free(void* block);

#ifdef __cplusplus
}
#endif
