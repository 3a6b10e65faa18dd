/* present_clock.c -- preloaded into the game by the frame-period benchmark: for every SDL_UpdateRect
 * it writes the monotonic time at which the call began and returned, in microseconds, one line
 * "BEGIN END" per call, to the file $KUVARO_PRESENT_LOG. The game is timed from outside, unchanged. */
#ifndef _GNU_SOURCE
#define _GNU_SOURCE /* RTLD_NEXT; SDL's flags may have set it already */
#endif
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <SDL.h>

typedef void (*UpdateRect)(SDL_Surface*, Sint32, Sint32, Uint32, Uint32);

static UpdateRect real_update_rect;
static int log_fd = -2; /* -2 not opened yet, -1 no log */

static long long now_us(void)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000 + now.tv_nsec / 1000;
}

void SDL_UpdateRect(SDL_Surface* screen, Sint32 x, Sint32 y, Uint32 w, Uint32 h)
{
    if (!real_update_rect) {
        *(void**)&real_update_rect = dlsym(RTLD_NEXT, "SDL_UpdateRect");
        if (!real_update_rect) {
            fprintf(stderr, "present_clock: SDL_UpdateRect is not in any library after this one\n");
            abort();
        }
    }
    if (log_fd == -2) {
        const char* path = getenv("KUVARO_PRESENT_LOG");
        log_fd = path ? open(path, O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644) : -1;
    }
    const long long begin = now_us();
    real_update_rect(screen, x, y, w, h);
    const long long end = now_us();
    if (log_fd >= 0) {
        char line[64];
        const int n = snprintf(line, sizeof line, "%lld %lld\n", begin, end);
        /* One write per line: the game may be killed at any moment and loses nothing written. */
        if (write(log_fd, line, (size_t)n) != n)
            log_fd = -1;
    }
}
