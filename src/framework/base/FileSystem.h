// The file services the framework needs, implemented once per platform (POSIX natively, Win32 on Windows).
#pragma once

#include <cstdint>

#include "framework/base/String.h"

// What a file-status query yields. Only the attributes and the last-write time are compared by
// the external-change check; the rest is informational.
struct NUV_FILESTATUS
{
    DWORD dwAttributes = 0;        // the platform's attribute bits (read-only = 0x1, directory = 0x10)
    uint64_t nLastWriteTime = 0;   // in the platform's units (100 ns on Windows)
    uint64_t nSize = 0;
};

constexpr DWORD NUV_FILE_ATTRIBUTE_READONLY = 0x1;
constexpr DWORD NUV_FILE_ATTRIBUTE_DIRECTORY = 0x10;

namespace NUVFileSystem
{
using Handle = std::intptr_t;
constexpr Handle InvalidHandle = -1;

// Each call returns FALSE on failure and fills nCause (a CFileException cause) and lOsError.
struct Error
{
    int nCause = 0;
    LONG lOsError = 0;
};

Handle Open(LPCTSTR pszPath, UINT nOpenFlags, Error& error);
BOOL Read(Handle h, void* pBuffer, UINT nCount, UINT& nRead, Error& error);
BOOL Write(Handle h, const void* pBuffer, UINT nCount, Error& error);
BOOL Seek(Handle h, int64_t nOffset, UINT nFrom, uint64_t& nNewPosition, Error& error);
BOOL GetLength(Handle h, uint64_t& nLength, Error& error);
BOOL SetLength(Handle h, uint64_t nLength, Error& error);
// Writes everything the system holds for the file to the disk.
BOOL Flush(Handle h, Error& error);
BOOL Close(Handle h, Error& error);

// FALSE when the path does not exist.
BOOL GetStatus(LPCTSTR pszPath, NUV_FILESTATUS& status);
// Sets the last-write time (in the units of NUV_FILESTATUS::nLastWriteTime).
BOOL SetLastWriteTime(LPCTSTR pszPath, uint64_t nLastWriteTime);
// Moves pszSource over pszTarget in one step (the target, if any, is replaced only when the move
// succeeds).
BOOL ReplaceByMove(LPCTSTR pszSource, LPCTSTR pszTarget, Error& error);
BOOL RemoveFile(LPCTSTR pszPath);
// The absolute form of a path relative to the current folder, with "." and ".." parts resolved.
CString GetFullPath(LPCTSTR pszPath);
// A key that is equal for two paths exactly when the platform's file system takes them for the
// same name: the full path, lower-cased where names are compared without regard to case.
CString GetPathKey(LPCTSTR pszPath);
// The folder part of a path, without the trailing separator ("" when there is none).
CString GetFolder(LPCTSTR pszPath);
}
