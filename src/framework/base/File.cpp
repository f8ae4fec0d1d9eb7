/*
 * Implements CFile over NUVFileSystem. Each operation passes the handle and an Error record to the
 * platform call and, when the call fails, throws a CFileException with that cause, that system
 * code and the stored file name. An m_hFile of InvalidHandle means the file is closed. Abort is
 * used where no exception may escape: in the destructor and before reopening. The free functions
 * at the end split the name and extension off a path.
 */
#include "framework/base/File.h"

#include <algorithm>

#include "framework/base/Exceptions.h"

CFile::CFile(LPCTSTR pszFileName, UINT nOpenFlags)
{
    // Open fills error on failure and the constructor throws it unchanged, so the caller gets the
    // same cause that Open would report.
    CFileException error;
    if (!Open(pszFileName, nOpenFlags, &error))
        throw error;
}

CFile::~CFile()
{
    if (IsOpen())
        Abort();
}

BOOL CFile::Open(LPCTSTR pszFileName, UINT nOpenFlags, CFileException* pError)
{
    // Reopening first closes the old handle without throwing. After a failed Open the object is
    // closed, yet m_strFileName already holds the new name.
    if (IsOpen())
        Abort();
    m_strFileName = pszFileName;
    NUVFileSystem::Error error;
    m_hFile = NUVFileSystem::Open(pszFileName, nOpenFlags, error);
    if (m_hFile == NUVFileSystem::InvalidHandle)
    {
        if (pError)
            *pError = CFileException(error.nCause, error.lOsError, pszFileName);
        return FALSE;
    }
    return TRUE;
}

void CFile::ThrowError(const NUVFileSystem::Error& error) const
{
    AfxThrowFileException(error.nCause, error.lOsError, m_strFileName);
}

UINT CFile::Read(void* pBuffer, UINT nCount)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    UINT nRead = 0;
    NUVFileSystem::Error error;
    if (!NUVFileSystem::Read(m_hFile, pBuffer, nCount, nRead, error))
        ThrowError(error);
    return nRead;
}

void CFile::Write(const void* pBuffer, UINT nCount)
{
    if (!IsOpen())
        AfxThrowFileException(CFileException::invalidFile, -1, m_strFileName);
    NUVFileSystem::Error error;
    // A zero count skips the platform call, so writing nothing to an open file does not fail.
    if (nCount && !NUVFileSystem::Write(m_hFile, pBuffer, nCount, error))
        ThrowError(error);
}

uint64_t CFile::Seek(int64_t nOffset, UINT nFrom)
{
    uint64_t nPos = 0;
    NUVFileSystem::Error error;
    // Seek always throws with cause badSeek. On a closed file error is still default, so the
    // system code is 0.
    if (!IsOpen() || !NUVFileSystem::Seek(m_hFile, nOffset, nFrom, nPos, error))
        AfxThrowFileException(CFileException::badSeek, error.lOsError, m_strFileName);
    return nPos;
}

uint64_t CFile::GetLength() const
{
    uint64_t nLength = 0;
    NUVFileSystem::Error error;
    // On a closed file ThrowError receives a default Error, which gives cause none and system code
    // 0.
    if (!IsOpen() || !NUVFileSystem::GetLength(m_hFile, nLength, error))
        ThrowError(error);
    return nLength;
}

void CFile::SetLength(uint64_t nNewLength)
{
    NUVFileSystem::Error error;
    if (!IsOpen() || !NUVFileSystem::SetLength(m_hFile, nNewLength, error))
        ThrowError(error);
}

uint64_t CFile::GetPosition() const
{
    uint64_t nPos = 0;
    NUVFileSystem::Error error;
    // The position comes from seeking zero bytes from current, which leaves the position where it
    // was.
    if (!IsOpen() || !NUVFileSystem::Seek(m_hFile, 0, current, nPos, error))
        ThrowError(error);
    return nPos;
}

void CFile::Flush()
{
    NUVFileSystem::Error error;
    // Flushing a closed file is not an error.
    if (IsOpen() && !NUVFileSystem::Flush(m_hFile, error))
        ThrowError(error);
}

void CFile::Close()
{
    if (!IsOpen())
        return;
    // The handle is cleared before the platform Close. If that Close fails and throws, the object
    // still counts as closed and the destructor will not close the handle again.
    const NUVFileSystem::Handle h = m_hFile;
    m_hFile = NUVFileSystem::InvalidHandle;
    NUVFileSystem::Error error;
    if (!NUVFileSystem::Close(h, error))
        ThrowError(error);
}

void CFile::Abort()
{
    if (!IsOpen())
        return;
    NUVFileSystem::Error error;
    // Any error from the platform Close is dropped here.
    NUVFileSystem::Close(m_hFile, error);
    m_hFile = NUVFileSystem::InvalidHandle;
}

CString CFile::GetFileName() const
{
    return AfxGetFileName(GetFilePath());
}

CString CFile::GetFileTitle() const
{
    const CString strName = GetFileName();
    const int nDot = strName.ReverseFind('.');
    // nDot > 0 keeps a name whose only dot comes first, such as .profile, whole. The name a.b.txt
    // gives a.b.
    return nDot > 0 ? strName.Left(nDot) : strName;
}

CString AfxGetFileName(LPCTSTR pszPath)
{
    const CString strPath(pszPath);
    // The last of the three separators wins. For C:\dir/x.txt the last one is '/' at index 6, so
    // the name is x.txt. With no separator n is -1 and the whole path comes back.
    const int n = strPath.FindOneOf("\\/:") < 0 ? -1
                : std::max({strPath.ReverseFind('\\'), strPath.ReverseFind('/'), strPath.ReverseFind(':')});
    return strPath.Mid(n + 1);
}

CString AfxGetFileExt(LPCTSTR pszPath)
{
    const CString strName = AfxGetFileName(pszPath);
    const int nDot = strName.ReverseFind('.');
    // Only the name part is searched, so a dot in a folder name never counts. The name a.b.txt
    // gives .txt, and a name ending in a dot gives a lone dot.
    return nDot >= 0 ? strName.Mid(nDot) : CString();
}
