// CFile: a binary file on disk, and the interface that in-memory files share with it.
#pragma once

#include <cstdint>

#include "framework/base/FileSystem.h"
#include "framework/base/Object.h"
#include "framework/base/String.h"

// A binary file read and written through the platform's file services. Errors throw CFileException
// (Open reports them instead). Derived classes (CMemFile) replace the storage.
class CFileException;

class CFile : public CObject
{
public:
    enum OpenFlags : UINT
    {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeBinary = 0x8000
    };
    enum SeekPosition : UINT
    {
        begin = 0,
        current = 1,
        end = 2
    };

    CFile() = default;
    // Opens the file; throws CFileException on failure.
    CFile(LPCTSTR pszFileName, UINT nOpenFlags);
    ~CFile() override;
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Returns FALSE on failure and, when given, fills pError.
    virtual BOOL Open(LPCTSTR pszFileName, UINT nOpenFlags, CFileException* pError = nullptr);
    // Reads up to nCount bytes; returns how many were read (0 at the end).
    virtual UINT Read(void* pBuffer, UINT nCount);
    virtual void Write(const void* pBuffer, UINT nCount);
    virtual uint64_t Seek(int64_t nOffset, UINT nFrom);
    void SeekToBegin() { Seek(0, begin); }
    uint64_t SeekToEnd() { return Seek(0, end); }
    virtual uint64_t GetLength() const;
    virtual void SetLength(uint64_t nNewLength);
    virtual uint64_t GetPosition() const;
    // Writes the system's buffers to the disk.
    virtual void Flush();
    virtual void Close();
    // Closes without throwing.
    virtual void Abort();
    BOOL IsOpen() const { return m_hFile != NUVFileSystem::InvalidHandle; }

    virtual CString GetFilePath() const { return m_strFileName; }
    virtual void SetFilePath(LPCTSTR pszNewName) { m_strFileName = pszNewName; }
    // The name with its extension, without the folder.
    CString GetFileName() const;
    // The name without folder and extension.
    CString GetFileTitle() const;

protected:
    [[noreturn]] void ThrowError(const NUVFileSystem::Error& error) const;

    NUVFileSystem::Handle m_hFile = NUVFileSystem::InvalidHandle;
    CString m_strFileName;
};

// The name part of a path (after the last '\\', '/' or ':').
CString AfxGetFileName(LPCTSTR pszPath);
// The extension of a path with its dot (".cpp"), or "" when the name has none.
CString AfxGetFileExt(LPCTSTR pszPath);
