/*
 * Collects bytes in m_strPending and hands them to the file in large pieces: Write and
 * WriteRepeated fill the collection, Flush empties it, and every file call goes through
 * WriteToFile.
 */
#include "framework/base/NUVBufferedWriter.h"

#include <algorithm>
#include <climits>

#include "framework/base/File.h"

// A capacity of 0 becomes 1 so that WriteRepeated's pieces are never empty and its loop ends.
CNUVBufferedWriter::CNUVBufferedWriter(CFile* pFile, size_t nCapacity)
    : m_pFile(pFile), m_nCapacity(nCapacity ? nCapacity : 1)
{
}

void CNUVBufferedWriter::WriteToFile(const char* pData, size_t nBytes)
{
    while (nBytes)
    {
        // CFile::Write takes a UINT count, so larger blocks go out in pieces of at most 2^30
        // bytes.
        const UINT nPiece = static_cast<UINT>(std::min<size_t>(nBytes, 1u << 30));
        m_pFile->Write(pData, nPiece);
        pData += nPiece;
        nBytes -= nPiece;
    }
}

void CNUVBufferedWriter::Write(const void* pData, size_t nBytes)
{
    if (!nBytes)
        return;
    m_nWritten += nBytes;
    const char* p = static_cast<const char*>(pData);
    if (m_strPending.size() + nBytes <= m_nCapacity)
    {
        m_strPending.append(p, nBytes);
        if (m_strPending.size() == m_nCapacity)
            Flush();
        return;
    }
    // Example with capacity 10 and 6 bytes held: 5 more do not fit, so the 6 go out and the 5
    // start a new collection; 10 or more would go straight to the file.
    Flush();
    if (nBytes >= m_nCapacity)
        WriteToFile(p, nBytes);
    else
        m_strPending.append(p, nBytes);
}

void CNUVBufferedWriter::WriteRepeated(char ch, size_t nCount)
{
    while (nCount)
    {
        const size_t nPiece = std::min(nCount, m_nCapacity);
        if (m_strPending.size() + nPiece > m_nCapacity)
            Flush();
        m_strPending.append(nPiece, ch);
        m_nWritten += nPiece;
        nCount -= nPiece;
    }
}

void CNUVBufferedWriter::Flush()
{
    if (m_strPending.empty())
        return;
    // Empty the collection first: should the file fail, the same bytes are not written twice.
    std::string strData;
    strData.swap(m_strPending);
    WriteToFile(strData.data(), strData.size());
    // Swapping back returns the allocated storage, so the next collection reuses it.
    m_strPending.swap(strData);
    m_strPending.clear();
}
