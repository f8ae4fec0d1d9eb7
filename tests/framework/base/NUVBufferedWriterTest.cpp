/*
 * Tests CNUVBufferedWriter over an in-memory file that counts its writes and can fail on a chosen
 * one. The tests cover how small writes are gathered into capacity-sized pieces, how oversized
 * writes pass straight through, what is lost when the writer is dropped without a flush, and what
 * happens to bytes after a failed write.
 */
#include "framework/base/NUVBufferedWriter.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/base/Exceptions.h"
#include "framework/base/MemFile.h"

namespace
{
// Counts the writes that reach it and can fail on the n-th one.
class CCountingFile : public CMemFile
{
public:
    // Counts each write that reaches the file and throws diskFull on call number m_nFailAt. With
    // the default 0 it never fails, since the first call already counts 1.
    void Write(const void* pBuffer, UINT nCount) override
    {
        if (++m_nWrites == m_nFailAt)
            AfxThrowFileException(CFileException::diskFull);
        CMemFile::Write(pBuffer, nCount);
    }
    // Copies the file's contents, up to its length, into a string for comparison.
    std::string Bytes() const { return std::string(reinterpret_cast<const char*>(GetData()), static_cast<size_t>(GetLength())); }
    int m_nWrites = 0;
    int m_nFailAt = 0;
};
}

TEST(BufferedWriterTest, CollectsSmallWritesIntoPiecesOfTheCapacity)
{
    CCountingFile file;
    CNUVBufferedWriter writer(&file, 100);
    std::string strExpected;
    for (int i = 0; i < 1000; i++)
    {
        const std::string strLine = std::to_string(i) + "\r\n";
        writer.Write(strLine);
        strExpected += strLine;
    }
    writer.WriteRepeated(' ', 250);
    strExpected.append(250, ' ');
    writer.Write(std::string(300, 'L'));   // larger than the capacity: written straight through
    strExpected.append(300, 'L');
    writer.Flush();
    EXPECT_EQ(file.Bytes(), strExpected);
    // Counts every byte the writer accepted, including the bytes that went straight through.
    EXPECT_EQ(writer.GetBytesWritten(), strExpected.size());
    // The 1000 lines take 10*3 + 90*4 + 900*5 = 4890 bytes. With 250 spaces and 300 Ls that makes
    // 5440, so at most 54 + 3 = 57 writes may reach the file.
    EXPECT_LE(file.m_nWrites, static_cast<int>(strExpected.size() / 100) + 3);
    writer.Flush();
    // The second flush finds nothing pending.
    EXPECT_EQ(file.Bytes(), strExpected) << "a second flush writes nothing again";
}

TEST(BufferedWriterTest, WriterDroppedWithoutFlushWritesNothingMore)
{
    CCountingFile file;
    {
        // The writer is dropped with "abc" still in its 64-byte buffer.
        CNUVBufferedWriter writer(&file, 64);
        writer.Write("abc", 3);
    }
    EXPECT_EQ(file.GetLength(), 0u);
}

TEST(BufferedWriterTest, FailingFileThrowsAndTheBytesAreNotWrittenTwice)
{
    CCountingFile file;
    file.m_nFailAt = 2;
    // A capacity of 4 makes each 4-byte write a full piece, and the second piece hits the failing
    // write.
    CNUVBufferedWriter writer(&file, 4);
    writer.Write("1234", 4);   // first piece reaches the file
    EXPECT_THROW(writer.Write("5678", 4), CFileException);
    writer.Write("9", 1);
    writer.Flush();
    // "5678" failed and is not sent again, so only "9" follows the first piece.
    EXPECT_EQ(file.Bytes(), "12349");
}
