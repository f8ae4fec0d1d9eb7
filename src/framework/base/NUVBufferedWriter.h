// CNUVBufferedWriter: collects small writes into large ones before they reach a file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

class CFile;

// Writes to a CFile (not owned) in pieces of about nCapacity bytes, so that writing a text line by
// line costs one call of the file per piece, not one per line. Bytes reach the file only through
// Flush or when the collected bytes reach the capacity; a writer destroyed without Flush (for
// example while an exception passes) drops what it still holds. File exceptions pass through.
class CNUVBufferedWriter
{
public:
    explicit CNUVBufferedWriter(CFile* pFile, size_t nCapacity = 1u << 20);
    CNUVBufferedWriter(const CNUVBufferedWriter&) = delete;
    CNUVBufferedWriter& operator=(const CNUVBufferedWriter&) = delete;

    void Write(const void* pData, size_t nBytes);
    void Write(std::string_view text) { Write(text.data(), text.size()); }
    // The same byte nCount times.
    void WriteRepeated(char ch, size_t nCount);
    // Hands the collected bytes to the file.
    void Flush();
    // Bytes passed to Write so far.
    uint64_t GetBytesWritten() const { return m_nWritten; }

private:
    void WriteToFile(const char* pData, size_t nBytes);

    CFile* m_pFile;
    size_t m_nCapacity;
    std::string m_strPending;   // grows on demand up to about m_nCapacity
    uint64_t m_nWritten = 0;
};
