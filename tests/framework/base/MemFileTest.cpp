/*
 * Tests CMemFile in its growing mode and its fixed caller-block mode: growth across many writes,
 * handing over the buffer, gaps left by seeks, and the errors thrown on bad seeks and on writes to
 * a fixed block.
 */
#include "framework/base/MemFile.h"

#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "framework/base/Exceptions.h"

TEST(CMemFileTest, GrowsAcrossManySmallWritesAndHandsOverItsBytes)
{
    // A growth step of 16 bytes, with 10000 writes of 10 bytes each, forces many reallocations.
    CMemFile file(16);
    for (int i = 0; i < 10000; i++)
        file.Write("0123456789", 10);
    EXPECT_EQ(file.GetLength(), 100000u);
    EXPECT_EQ(file.GetPosition(), 100000u);
    file.Seek(-10, CFile::current);
    char sz[11] = {};
    // Asks for 20 bytes, but only the 10 after position 99990 remain.
    EXPECT_EQ(file.Read(sz, 20), 10u);
    EXPECT_STREQ(sz, "0123456789");

    // Detach gives the buffer to the caller, who frees it with std::free. The file is then empty.
    BYTE* p = file.Detach();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(std::memcmp(p + 99990, "0123456789", 10), 0);
    std::free(p);
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(CMemFileTest, WritingAfterASeekPastTheEndFillsTheGapWithZeros)
{
    CMemFile file;
    file.Write("ab", 2);
    file.Seek(5, CFile::begin);
    // Position 5 is past the end at 2. Writing there makes the length 6 and fills bytes 2 to 4
    // with zeros.
    file.Write("c", 1);
    ASSERT_EQ(file.GetLength(), 6u);
    EXPECT_EQ(std::memcmp(file.GetData(), "ab\0\0\0c", 6), 0);
    // A negative position from the start throws.
    EXPECT_THROW(file.Seek(-1, CFile::begin), CFileException);
}

TEST(CMemFileTest, FixedCallerBlockIsReadableAndNotOwned)
{
    char arText[] = "fixed";
    // The caller's array is read in place. A fixed block cannot grow, so Write throws and Close
    // leaves the array as it was.
    CMemFile file(reinterpret_cast<BYTE*>(arText), 5);
    char sz[6] = {};
    EXPECT_EQ(file.Read(sz, 5), 5u);
    EXPECT_STREQ(sz, "fixed");
    EXPECT_THROW(file.Write("x", 1), CFileException);
    file.Close();
    EXPECT_STREQ(arText, "fixed");
}
