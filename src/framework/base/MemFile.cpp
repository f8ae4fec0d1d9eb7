/*
 * Implements CMemFile, a file held in a single buffer: m_nFileSize bytes of content inside
 * m_nBufferSize bytes of storage, with a position that may lie past the end. Storage grows through
 * GrowTo, which turns a caller's attached block into an owned copy and sets m_bAutoDelete. Close
 * and Detach check m_bAutoDelete to decide whether the buffer is freed or handed over.
 */
#include "framework/base/MemFile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "framework/base/Exceptions.h"

// A grow step of 0 would divide by zero in GrowTo, so 0 becomes 1024.
CMemFile::CMemFile(UINT nGrowBytes) : m_nGrowBytes(nGrowBytes ? nGrowBytes : 1024)
{
}

CMemFile::CMemFile(BYTE* pBuffer, UINT nSize, UINT nGrowBytes) : m_nGrowBytes(1024)
{
    Attach(pBuffer, nSize, nGrowBytes);
}

CMemFile::~CMemFile()
{
    Close();
}

BOOL CMemFile::Open(LPCTSTR, UINT, CFileException* pError)
{
    // A memory file has no name to open.
    if (pError)
        *pError = CFileException(CFileException::genericException);
    return FALSE;
}

void CMemFile::Attach(BYTE* pBuffer, UINT nSize, UINT nGrowBytes)
{
    Close();
    m_pBuffer = pBuffer;
    m_nBufferSize = nSize;
    // A growable attached block starts empty, its bytes being only room to write into. A fixed
    // block starts full at nSize.
    m_nFileSize = nGrowBytes ? 0 : nSize;
    m_nPosition = 0;
    m_bAutoDelete = FALSE;
    m_bGrowable = nGrowBytes != 0;
    if (nGrowBytes)
        m_nGrowBytes = nGrowBytes;
}

void CMemFile::GrowTo(size_t nNewSize)
{
    if (nNewSize <= m_nBufferSize)
        return;
    // A fixed attached block cannot grow, so writing past its size reports a full disk.
    if (!m_bGrowable)
        AfxThrowFileException(CFileException::diskFull);
    // Steps of m_nGrowBytes, but never less than half the current size, so that a long series
    // of writes costs linear time.
    size_t nNew = std::max(nNewSize, m_nBufferSize + m_nBufferSize / 2);
    // Rounds up to a multiple of the grow step. With a buffer of 1000, a need of 1100 and a step
    // of 1024, max(1100, 1500) is 1500, which rounds up to 2048.
    nNew = (nNew + m_nGrowBytes - 1) / m_nGrowBytes * m_nGrowBytes;
    BYTE* pNew = nullptr;
    // An owned buffer may be reallocated in place. A caller's block must stay untouched, so its
    // content is copied into a fresh block instead.
    if (m_bAutoDelete)
        pNew = static_cast<BYTE*>(std::realloc(m_pBuffer, nNew));
    else
    {
        pNew = static_cast<BYTE*>(std::malloc(nNew));
        if (pNew && m_nFileSize)
            std::memcpy(pNew, m_pBuffer, m_nFileSize);
    }
    if (!pNew)
        AfxThrowMemoryException();
    m_pBuffer = pNew;
    m_nBufferSize = nNew;
    m_bAutoDelete = TRUE;
}

UINT CMemFile::Read(void* pBuffer, UINT nCount)
{
    // Reading at or past the end, for example after a Seek beyond it, returns 0 bytes.
    if (m_nPosition >= m_nFileSize || nCount == 0)
        return 0;
    const size_t n = std::min<size_t>(nCount, m_nFileSize - m_nPosition);
    std::memcpy(pBuffer, m_pBuffer + m_nPosition, n);
    m_nPosition += n;
    return static_cast<UINT>(n);
}

void CMemFile::Write(const void* pBuffer, UINT nCount)
{
    if (nCount == 0)
        return;
    const size_t nEnd = m_nPosition + nCount;
    GrowTo(nEnd);
    // A write after a seek past the end fills the gap with zeros. With size 10 and position 14,
    // writing 2 bytes zeroes bytes 10 to 13 and leaves a size of 16.
    if (m_nPosition > m_nFileSize)
        std::memset(m_pBuffer + m_nFileSize, 0, m_nPosition - m_nFileSize);
    std::memcpy(m_pBuffer + m_nPosition, pBuffer, nCount);
    m_nPosition = nEnd;
    m_nFileSize = std::max(m_nFileSize, nEnd);
}

uint64_t CMemFile::Seek(int64_t nOffset, UINT nFrom)
{
    // Any nFrom other than current or end counts from the beginning. A position past the end is
    // accepted and only grows the file on the next Write.
    int64_t nBase = 0;
    if (nFrom == current)
        nBase = static_cast<int64_t>(m_nPosition);
    else if (nFrom == end)
        nBase = static_cast<int64_t>(m_nFileSize);
    const int64_t nNew = nBase + nOffset;
    if (nNew < 0)
        AfxThrowFileException(CFileException::badSeek);
    m_nPosition = static_cast<size_t>(nNew);
    return m_nPosition;
}

void CMemFile::SetLength(uint64_t nNewLength)
{
    // Lengths above half the range of size_t are refused as out of memory before GrowTo adds its
    // margin of half the current size.
    if (nNewLength > std::numeric_limits<size_t>::max() / 2)
        AfxThrowMemoryException();
    const size_t n = static_cast<size_t>(nNewLength);
    GrowTo(n);
    if (n > m_nFileSize)
        std::memset(m_pBuffer + m_nFileSize, 0, n - m_nFileSize);
    m_nFileSize = n;
    // Shrinking pulls the position back to the new end.
    m_nPosition = std::min(m_nPosition, m_nFileSize);
}

void CMemFile::Close()
{
    if (m_bAutoDelete)
        std::free(m_pBuffer);
    m_pBuffer = nullptr;
    m_nBufferSize = m_nFileSize = m_nPosition = 0;
    // After Close the file is empty, owned and growable, ready for new writes.
    m_bAutoDelete = TRUE;
    m_bGrowable = TRUE;
}

BYTE* CMemFile::Detach()
{
    BYTE* p = m_pBuffer;
    // An owned buffer is returned as it is. The result is null when no buffer exists.
    if (!m_bAutoDelete && p)
    {
        // A caller's block: hand over a copy that the receiver may free.
        p = static_cast<BYTE*>(std::malloc(m_nFileSize ? m_nFileSize : 1));
        if (!p)
            AfxThrowMemoryException();
        std::memcpy(p, m_pBuffer, m_nFileSize);
    }
    // The pointer is cleared before Close, so Close frees nothing that is being handed out.
    m_pBuffer = nullptr;
    m_bAutoDelete = TRUE;
    Close();
    return p;
}
