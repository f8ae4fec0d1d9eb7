// Win32 implementation of large memory blocks (Windows build): committed virtual memory.
#include <windows.h>

#include "framework/base/LargeMemory.h"

namespace NUVLargeMemory
{
void* AllocatePages(size_t nBytes)
{
    return ::VirtualAlloc(nullptr, nBytes, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
}

void FreePages(void* p, size_t)
{
    ::VirtualFree(p, 0, MEM_RELEASE);
}
}
