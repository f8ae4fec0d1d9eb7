// POSIX implementation of large memory blocks (native build): anonymous mappings in large pages.
#include "framework/base/LargeMemory.h"

#include <cstdint>
#include <sys/mman.h>

namespace
{
constexpr size_t NUV_HUGE_PAGE = 2u << 20;

size_t RoundUp(size_t n, size_t nTo)
{
    return (n + nTo - 1) / nTo * nTo;
}
}

namespace NUVLargeMemory
{
void* AllocatePages(size_t nBytes)
{
    // A mapping aligned to the large-page size, so that the system can back all of it with large
    // pages; the unaligned head and tail of a larger mapping are given back.
    const size_t nSize = RoundUp(nBytes, NUV_HUGE_PAGE);
    if (nSize < nBytes || nSize + NUV_HUGE_PAGE < nSize)
        return nullptr;
    void* pMap = mmap(nullptr, nSize + NUV_HUGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (pMap == MAP_FAILED)
        return nullptr;
    const uintptr_t nStart = reinterpret_cast<uintptr_t>(pMap);
    const uintptr_t nAligned = RoundUp(nStart, NUV_HUGE_PAGE);
    if (nAligned > nStart)
        munmap(pMap, nAligned - nStart);
    const uintptr_t nEnd = nStart + nSize + NUV_HUGE_PAGE;
    if (nEnd > nAligned + nSize)
        munmap(reinterpret_cast<void*>(nAligned + nSize), nEnd - (nAligned + nSize));
    void* p = reinterpret_cast<void*>(nAligned);
#ifdef MADV_HUGEPAGE
    madvise(p, nSize, MADV_HUGEPAGE);   // a hint; the block works without it
#endif
    return p;
}

void FreePages(void* p, size_t nBytes)
{
    munmap(p, RoundUp(nBytes, NUV_HUGE_PAGE));
}
}
