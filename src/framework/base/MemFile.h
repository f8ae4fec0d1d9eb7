// CMemFile: a growable in-memory file that can hand over its bytes.
#pragma once

#include "framework/base/File.h"

// Bytes held in memory behind the CFile interface. Either owns a growable block (grown in steps of
// at least m_nGrowBytes, and geometrically for large contents) or reads and writes a caller's fixed
// block that it does not own.
class CMemFile : public CFile
{
public:
    explicit CMemFile(UINT nGrowBytes = 1024);
    // Over a caller's block of nSize bytes; nGrowBytes 0 keeps it fixed (writing past the end throws).
    CMemFile(BYTE* pBuffer, UINT nSize, UINT nGrowBytes = 0);
    ~CMemFile() override;

    BOOL Open(LPCTSTR pszFileName, UINT nOpenFlags, CFileException* pError = nullptr) override;
    UINT Read(void* pBuffer, UINT nCount) override;
    void Write(const void* pBuffer, UINT nCount) override;
    uint64_t Seek(int64_t nOffset, UINT nFrom) override;
    uint64_t GetLength() const override { return m_nFileSize; }
    void SetLength(uint64_t nNewLength) override;
    uint64_t GetPosition() const override { return m_nPosition; }
    void Flush() override {}
    void Close() override;
    void Abort() override { Close(); }

    // Hands over the bytes (allocated with malloc; the caller frees them) and empties the file.
    BYTE* Detach();
    // Starts over on a caller's block, as the second constructor.
    void Attach(BYTE* pBuffer, UINT nSize, UINT nGrowBytes = 0);
    // The bytes held; valid until the next write.
    const BYTE* GetData() const { return m_pBuffer; }
    void SetGrowBytes(UINT nGrowBytes) { m_nGrowBytes = nGrowBytes ? nGrowBytes : 1024; }

private:
    void GrowTo(size_t nNewSize);

    UINT m_nGrowBytes;
    BYTE* m_pBuffer = nullptr;
    size_t m_nBufferSize = 0;   // invariant: >= m_nFileSize
    size_t m_nFileSize = 0;
    size_t m_nPosition = 0;     // may lie past m_nFileSize after a seek
    BOOL m_bAutoDelete = TRUE;  // the block belongs to this file
    BOOL m_bGrowable = TRUE;
};
