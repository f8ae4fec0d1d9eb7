/*
 * Tests NUVLargeMemory allocation for sizes on both sides of its large-block threshold, and a
 * standard container that uses the matching allocator.
 */
#include "framework/base/LargeMemory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(LargeMemoryTest, SmallAndLargeBlocksHoldWhatIsWritten)
{
    // Covers zero, one, a page, one byte below the large-block size, exactly that size, and 5 MiB
    // plus 3.
    for (const size_t nBytes : {size_t(0), size_t(1), size_t(4096), NUVLargeMemory::NUV_LARGE_BLOCK_BYTES - 1,
                                NUVLargeMemory::NUV_LARGE_BLOCK_BYTES, size_t(5u << 20) + 3})
    {
        char* p = static_cast<char*>(NUVLargeMemory::Allocate(nBytes));
        ASSERT_NE(p, nullptr) << nBytes;
        std::memset(p, 0x5A, nBytes);
        // A stride of 4093 bytes samples every page of the block.
        for (size_t i = 0; i < nBytes; i += 4093)
            ASSERT_EQ(p[i], 0x5A);
        // Free takes the same byte count that Allocate was given.
        NUVLargeMemory::Free(p, nBytes);
    }
    // Freeing nullptr must be accepted for any size.
    NUVLargeMemory::Free(nullptr, 10);
}

TEST(LargeMemoryTest, ContainerGrowsAcrossTheLargeBlockSize)
{
    std::vector<int, CNUVLargeMemoryAllocator<int>> ar;
    for (int i = 0; i < 1000000; i++)
        ar.push_back(i);
    long long nSum = 0;
    for (const int n : ar)
        nSum += n;
    // The sum of 0 to 999999 is 999999 * 1000000 / 2 = 499999500000.
    EXPECT_EQ(nSum, 499999500000LL);
    ar.clear();
    ar.shrink_to_fit();
    // A request for half the address space must throw std::bad_alloc instead of returning null.
    EXPECT_THROW(CNUVLargeMemoryAllocator<int>().allocate(static_cast<size_t>(-1) / 2), std::bad_alloc);
}
