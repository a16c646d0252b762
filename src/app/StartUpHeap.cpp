#include "app/StartUpHeap.h"

#include <array>
#include <cstdint>
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

void prepareStartUpHeap()
{
#if defined(__GLIBC__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t reserve = 16 * 1024 * 1024;
    constexpr std::uintptr_t hugePage = 2 * 1024 * 1024;
    // Threads share the one heap: the quest read ahead on a worker lands in the
    // reserve too, where a thread's own heap would be mapped apart.
    ::mallopt(M_ARENA_MAX, 1);
    // Whenever the heap grows it grows by the reserve as well, and a heap that
    // shrinks keeps as much free at its top.
    ::mallopt(M_TOP_PAD, int(reserve));
    const auto programBreak = [] {
        return reinterpret_cast<std::uintptr_t>(::sbrk(0));
    };
    const std::uintptr_t before = programBreak();
    // Blocks small enough to come from the heap, taken until the heap has no
    // room for one and grows; given back, they leave the reserve free.
    std::array<void *, 64> taken{};
    std::size_t count = 0;
    while (count < taken.size() && programBreak() == before)
        taken[count++] = std::malloc(64 * 1024);
    while (count > 0)
        std::free(taken[--count]);
    const std::uintptr_t after = programBreak();
    const std::uintptr_t from = (before + hugePage - 1) & ~(hugePage - 1);
    const std::uintptr_t to = after & ~(hugePage - 1);
    if (from < to)
        ::madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE);
#endif
}
