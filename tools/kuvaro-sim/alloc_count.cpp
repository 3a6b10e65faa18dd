// alloc_count.cpp -- counts the heap allocations of a kuvaro-sim run by standing in for the heap's
// entry points: malloc, calloc, realloc and the aligned ones hand over to glibc's own allocator, so
// operator new (which calls malloc) and the libraries' allocations are counted too. Under the
// sanitizers the heap belongs to their runtime, so only operator new is counted there.
#include "alloc_count.h"

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "game/match_flow.h"
#include "sim.h"

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ALLOC_COUNT_MALLOC 0
#else
#define ALLOC_COUNT_MALLOC 1
#endif

namespace {

constexpr int STACK_DEPTH = 40;

struct AllocCounts {
    std::atomic<bool> on;
    std::atomic<int64_t> after_startup;  // since the first screen update (the title)
    std::atomic<int64_t> in_play;        // while a round frame or a round-end show runs
    std::atomic<bool> first_taken;
    void* first_stack[STACK_DEPTH];
    int first_depth;
    int32_t first_round_frame;
    int32_t first_mode;
};
AllocCounts counts;
// Set while kuvaro-sim's own code runs, or while the counter itself takes a call stack.
thread_local int tool_depth;

void count_one()
{
    if (!counts.on.load(std::memory_order_relaxed) || tool_depth > 0)
        return;
    if (sim_status()->present_count == 0)
        return;  // still starting up
    counts.after_startup.fetch_add(1, std::memory_order_relaxed);
    if (round_watch.mode == WATCH_NONE)
        return;
    counts.in_play.fetch_add(1, std::memory_order_relaxed);
    if (!counts.first_taken.exchange(true)) {
        tool_depth++;
        counts.first_depth = backtrace(counts.first_stack, STACK_DEPTH);
        counts.first_round_frame = round_watch.round_frame;
        counts.first_mode = round_watch.mode;
        tool_depth--;
    }
}

}  // namespace

#if ALLOC_COUNT_MALLOC
extern "C" {
void* __libc_malloc(size_t size);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* pointer, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void __libc_free(void* pointer);

void* malloc(size_t size)
{
    count_one();
    return __libc_malloc(size);
}

void* calloc(size_t count, size_t size)
{
    count_one();
    return __libc_calloc(count, size);
}

void* realloc(void* pointer, size_t size)
{
    count_one();
    return __libc_realloc(pointer, size);
}

void free(void* pointer)
{
    __libc_free(pointer);
}

void* memalign(size_t alignment, size_t size)
{
    count_one();
    return __libc_memalign(alignment, size);
}

void* aligned_alloc(size_t alignment, size_t size)
{
    count_one();
    return __libc_memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size)
{
    if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0)
        return 22;  // EINVAL
    count_one();
    void* pointer = __libc_memalign(alignment, size);
    if (!pointer)
        return 12;  // ENOMEM
    *out = pointer;
    return 0;
}
}
#else
// The sanitizer's runtime owns malloc; operator new is ours to replace, on top of it.
static void* counted_new(size_t size)
{
    count_one();
    void* pointer = std::malloc(size ? size : 1);
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

static void* counted_new(size_t size, std::align_val_t alignment)
{
    count_one();
    const size_t align = static_cast<size_t>(alignment);
    void* pointer = std::aligned_alloc(align, (size + align - 1) / align * align);
    if (!pointer)
        throw std::bad_alloc();
    return pointer;
}

void* operator new(size_t size) { return counted_new(size); }
void* operator new[](size_t size) { return counted_new(size); }
void* operator new(size_t size, std::align_val_t a) { return counted_new(size, a); }
void* operator new[](size_t size, std::align_val_t a) { return counted_new(size, a); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { count_one(); return std::malloc(size ? size : 1); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { count_one(); return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#endif

void alloc_count_start()
{
    // backtrace loads its unwinder at the first call, which allocates: do that now, not in play.
    void* stack[2];
    tool_depth++;
    backtrace(stack, 2);
    tool_depth--;
    counts.on = true;
}

void alloc_count_tool_enter()
{
    tool_depth++;
}

void alloc_count_tool_leave()
{
    tool_depth--;
}

bool alloc_count_write(const char* path)
{
    tool_depth++;
    const bool was_on = counts.on.exchange(false);
    FILE* file = std::fopen(path, "w");
    bool ok = file != nullptr;
    if (file) {
        std::fprintf(file, "{\"malloc_counted\": %s, \"after_startup\": %lld, \"in_play\": %lld",
                     ALLOC_COUNT_MALLOC ? "true" : "false", static_cast<long long>(counts.after_startup.load()),
                     static_cast<long long>(counts.in_play.load()));
        if (counts.first_taken) {
            std::fprintf(file, ", \"first_in_play\": {\"round_frame\": %d, \"mode\": \"%s\", \"stack\": [",
                         counts.first_round_frame, counts.first_mode == WATCH_ROUND ? "round" : "show");
            char** names = backtrace_symbols(counts.first_stack, counts.first_depth);
            for (int i = 0; i < counts.first_depth; i++)
                std::fprintf(file, "%s\"%s\"", i ? ", " : "", names ? names[i] : "?");
            std::free(names);
            std::fprintf(file, "]}");
        }
        std::fprintf(file, "}\n");
        ok = std::fclose(file) == 0;
    }
    counts.on = was_on;
    tool_depth--;
    return ok;
}
