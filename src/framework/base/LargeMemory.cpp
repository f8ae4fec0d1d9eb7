/*
 * Serves each block below NUV_LARGE_BLOCK_BYTES from the C heap and larger blocks from the page
 * functions. Free needs the original size to make the same choice.
 */
#include "framework/base/LargeMemory.h"

#include <cstdlib>

namespace NUVLargeMemory
{
void* Allocate(size_t nBytes)
{
    if (nBytes < NUV_LARGE_BLOCK_BYTES)
        return std::malloc(nBytes ? nBytes : 1);
    return AllocatePages(nBytes);
}

void Free(void* p, size_t nBytes)
{
    if (!p)
        return;
    if (nBytes < NUV_LARGE_BLOCK_BYTES)
        std::free(p);
    else
        FreePages(p, nBytes);
}
}
