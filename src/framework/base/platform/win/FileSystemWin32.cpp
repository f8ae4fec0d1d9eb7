// Win32 implementation of the framework's file services (Windows build).
#include "framework/win/WinHeaders.h"

#include <algorithm>

#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"

namespace NUVFileSystem
{
namespace
{
// Reads GetLastError, stores it as the OS error and maps it to a CFileException cause, then
// returns FALSE. It must be called before any other API call can overwrite the last error.
BOOL Fail(Error& error)
{
    const DWORD dwError = ::GetLastError();
    error.lOsError = static_cast<LONG>(dwError);
    switch (dwError)
    {
    case ERROR_FILE_NOT_FOUND: error.nCause = CFileException::fileNotFound; break;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_INVALID_DRIVE: error.nCause = CFileException::badPath; break;
    case ERROR_TOO_MANY_OPEN_FILES: error.nCause = CFileException::tooManyOpenFiles; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT: error.nCause = CFileException::accessDenied; break;
    case ERROR_INVALID_HANDLE: error.nCause = CFileException::invalidFile; break;
    case ERROR_CURRENT_DIRECTORY: error.nCause = CFileException::removeCurrentDir; break;
    case ERROR_CANNOT_MAKE: error.nCause = CFileException::directoryFull; break;
    case ERROR_SEEK:
    case ERROR_NEGATIVE_SEEK: error.nCause = CFileException::badSeek; break;
    case ERROR_CRC:
    case ERROR_GEN_FAILURE: error.nCause = CFileException::hardIO; break;
    case ERROR_SHARING_VIOLATION: error.nCause = CFileException::sharingViolation; break;
    case ERROR_LOCK_VIOLATION: error.nCause = CFileException::lockViolation; break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: error.nCause = CFileException::diskFull; break;
    case ERROR_HANDLE_EOF: error.nCause = CFileException::endOfFile; break;
    default: error.nCause = CFileException::genericException; break;
    }
    return FALSE;
}

// Handle carries the Win32 HANDLE as an integer, and this reverses the cast made at the end of
// Open.
HANDLE ToHandle(Handle h)
{
    return reinterpret_cast<HANDLE>(h);
}
}

Handle Open(LPCTSTR pszPath, UINT nOpenFlags, Error& error)
{
    DWORD dwAccess = GENERIC_READ;
    // Any access value that is not modeWrite or modeReadWrite keeps read-only access.
    switch (nOpenFlags & 3)
    {
    case CFile::modeWrite: dwAccess = GENERIC_WRITE; break;
    case CFile::modeReadWrite: dwAccess = GENERIC_READ | GENERIC_WRITE; break;
    default: break;
    }
    DWORD dwShare = FILE_SHARE_READ | FILE_SHARE_WRITE;
    // Bits 0x70 hold the share mode. When none of the listed values is set, both readers and
    // writers may share the file.
    switch (nOpenFlags & 0x70)
    {
    case CFile::shareExclusive: dwShare = 0; break;
    case CFile::shareDenyWrite: dwShare = FILE_SHARE_READ; break;
    case CFile::shareDenyRead: dwShare = FILE_SHARE_WRITE; break;
    default: break;
    }
    // Without modeCreate the file must already exist. With it, OPEN_ALWAYS keeps the contents when
    // modeNoTruncate is set, and CREATE_ALWAYS empties the file otherwise.
    DWORD dwCreate = OPEN_EXISTING;
    if (nOpenFlags & CFile::modeCreate)
        dwCreate = (nOpenFlags & CFile::modeNoTruncate) ? OPEN_ALWAYS : CREATE_ALWAYS;
    const HANDLE h = ::CreateFileA(pszPath, dwAccess, dwShare, nullptr, dwCreate, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE)
    {
        Fail(error);
        return InvalidHandle;
    }
    return reinterpret_cast<Handle>(h);
}

BOOL Read(Handle h, void* pBuffer, UINT nCount, UINT& nRead, Error& error)
{
    nRead = 0;
    while (nRead < nCount)
    {
        DWORD dwRead = 0;
        if (!::ReadFile(ToHandle(h), static_cast<char*>(pBuffer) + nRead, nCount - nRead, &dwRead, nullptr))
        {
            // A broken pipe or an end-of-file error counts as the end of the data, the same as a
            // zero-byte read.
            if (::GetLastError() == ERROR_BROKEN_PIPE || ::GetLastError() == ERROR_HANDLE_EOF)
                break;
            return Fail(error);
        }
        // Zero bytes read means end of file. It returns TRUE, and nRead may be below nCount.
        if (dwRead == 0)
            break;
        nRead += dwRead;
    }
    return TRUE;
}

BOOL Write(Handle h, const void* pBuffer, UINT nCount, Error& error)
{
    UINT nDone = 0;
    while (nDone < nCount)
    {
        DWORD dwWritten = 0;
        if (!::WriteFile(ToHandle(h), static_cast<const char*>(pBuffer) + nDone, nCount - nDone, &dwWritten, nullptr))
            return Fail(error);
        // If WriteFile succeeds but writes nothing, no progress is possible, so it is reported as
        // disk full.
        if (dwWritten == 0)
        {
            ::SetLastError(ERROR_DISK_FULL);
            return Fail(error);
        }
        nDone += dwWritten;
    }
    return TRUE;
}

BOOL Seek(Handle h, int64_t nOffset, UINT nFrom, uint64_t& nNewPosition, Error& error)
{
    LARGE_INTEGER li;
    li.QuadPart = nOffset;
    LARGE_INTEGER liNew;
    // Any nFrom other than current or end is treated as begin.
    const DWORD dwMethod = nFrom == CFile::current ? FILE_CURRENT : (nFrom == CFile::end ? FILE_END : FILE_BEGIN);
    if (!::SetFilePointerEx(ToHandle(h), li, &liNew, dwMethod))
        return Fail(error);
    nNewPosition = static_cast<uint64_t>(liNew.QuadPart);
    return TRUE;
}

BOOL GetLength(Handle h, uint64_t& nLength, Error& error)
{
    LARGE_INTEGER li;
    if (!::GetFileSizeEx(ToHandle(h), &li))
        return Fail(error);
    nLength = static_cast<uint64_t>(li.QuadPart);
    return TRUE;
}

// The length is set through the file pointer. It saves the position, moves to nLength, lets
// SetEndOfFile cut or extend the file there, then restores the position, capped at the new length.
// For example, a position of 900 with nLength 500 ends at 500, while a position of 100 stays at
// 100.
BOOL SetLength(Handle h, uint64_t nLength, Error& error)
{
    uint64_t nOld = 0;
    if (!Seek(h, 0, CFile::current, nOld, error))
        return FALSE;
    uint64_t nPos = 0;
    if (!Seek(h, static_cast<int64_t>(nLength), CFile::begin, nPos, error))
        return FALSE;
    if (!::SetEndOfFile(ToHandle(h)))
        return Fail(error);
    return Seek(h, static_cast<int64_t>(nOld < nLength ? nOld : nLength), CFile::begin, nPos, error);
}

BOOL Flush(Handle h, Error& error)
{
    // An invalid-handle error from the flush is ignored and reported as success.
    if (!::FlushFileBuffers(ToHandle(h)) && ::GetLastError() != ERROR_INVALID_HANDLE)
        return Fail(error);
    return TRUE;
}

BOOL Close(Handle h, Error& error)
{
    if (!::CloseHandle(ToHandle(h)))
        return Fail(error);
    return TRUE;
}

BOOL GetStatus(LPCTSTR pszPath, NUV_FILESTATUS& status)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!pszPath || !::GetFileAttributesExA(pszPath, GetFileExInfoStandard, &data))
        return FALSE;
    status.dwAttributes = data.dwFileAttributes;
    // Joins the two 32-bit FILETIME halves (100 ns units since 1601) into one value; the size is
    // joined the same way.
    status.nLastWriteTime = (static_cast<uint64_t>(data.ftLastWriteTime.dwHighDateTime) << 32) | data.ftLastWriteTime.dwLowDateTime;
    status.nSize = (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    return TRUE;
}

BOOL SetLastWriteTime(LPCTSTR pszPath, uint64_t nLastWriteTime)
{
    // FILE_FLAG_BACKUP_SEMANTICS lets directories open as well. Only the right to write attributes
    // is requested, and full sharing lets other open handles coexist.
    const HANDLE h = ::CreateFileA(pszPath, FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                   nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    FILETIME ft;
    // Splits the 64-bit value back into the FILETIME low and high halves.
    ft.dwLowDateTime = static_cast<DWORD>(nLastWriteTime & 0xFFFFFFFFu);
    ft.dwHighDateTime = static_cast<DWORD>(nLastWriteTime >> 32);
    const BOOL bOk = ::SetFileTime(h, nullptr, nullptr, &ft);
    ::CloseHandle(h);
    return bOk;
}

BOOL ReplaceByMove(LPCTSTR pszSource, LPCTSTR pszTarget, Error& error)
{
    // The existing target is overwritten, and MOVEFILE_WRITE_THROUGH returns only once the move
    // has been flushed to disk.
    if (!::MoveFileExA(pszSource, pszTarget, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(error);
    return TRUE;
}

BOOL RemoveFile(LPCTSTR pszPath)
{
    return ::DeleteFileA(pszPath);
}

CString GetFullPath(LPCTSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return CString();
    // The buffer holds four times MAX_PATH. On failure, or when the result needs more room (n is
    // then the size required), the input path is returned unchanged.
    char szFull[MAX_PATH * 4];
    const DWORD n = ::GetFullPathNameA(pszPath, sizeof(szFull), szFull, nullptr);
    if (n == 0 || n >= sizeof(szFull))
        return pszPath;
    return szFull;
}

CString GetPathKey(LPCTSTR pszPath)
{
    // File names are compared without regard to case.
    CString strKey = GetFullPath(pszPath);
    // Lower-casing gives paths that differ only in case the same key.
    strKey.MakeLower();
    return strKey;
}

CString GetFolder(LPCTSTR pszPath)
{
    const CString strPath(pszPath);
    // Either separator counts. For example, "C:\dir\f.txt" gives "C:\dir", "C:\f.txt" gives "C:",
    // and a path with no separator gives an empty string.
    const int n = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return n >= 0 ? strPath.Left(n) : CString();
}
}
