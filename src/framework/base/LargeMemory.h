// NUVLargeMemory: blocks of many megabytes straight from the system, and an allocator that uses them.
#pragma once

#include <cstddef>
#include <new>

namespace NUVLargeMemory
{
// Blocks from this size on come from the system's page allocator (on systems that offer large
// pages, in large pages where it can: loading a big text then takes a few page faults, not one per
// 4 KB); smaller ones from the heap.
constexpr size_t NUV_LARGE_BLOCK_BYTES = 1u << 20;

// A block of at least nBytes, or null when there is no memory. Its content is undefined.
void* Allocate(size_t nBytes);
// Frees a block; nBytes is the size it was allocated with.
void Free(void* p, size_t nBytes);

// The platform's part, for blocks from NUV_LARGE_BLOCK_BYTES on: pages from the system.
void* AllocatePages(size_t nBytes);
void FreePages(void* p, size_t nBytes);
}

// A standard allocator over NUVLargeMemory, for containers that grow to many megabytes.
// Throws std::bad_alloc when there is no memory.
template <class T>
class CNUVLargeMemoryAllocator
{
public:
    using value_type = T;
    CNUVLargeMemoryAllocator() = default;
    template <class U>
    CNUVLargeMemoryAllocator(const CNUVLargeMemoryAllocator<U>&) noexcept
    {
    }
    T* allocate(size_t n)
    {
        if (n > static_cast<size_t>(-1) / sizeof(T))
            throw std::bad_alloc();
        void* p = NUVLargeMemory::Allocate(n * sizeof(T));
        if (!p)
            throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) noexcept { NUVLargeMemory::Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const CNUVLargeMemoryAllocator<U>&) const noexcept
    {
        return true;
    }
};
