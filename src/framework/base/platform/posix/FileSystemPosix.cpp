// POSIX implementation of the framework's file services (native build).
#include "framework/base/FileSystem.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "framework/base/Exceptions.h"
#include "framework/base/File.h"

namespace NUVFileSystem
{
namespace
{
// Stores errno as the OS error and maps it to a CFileException cause. It returns FALSE so that
// callers can write return Fail(error). It must run straight after the failing call, before
// anything else can change errno.
BOOL Fail(Error& error)
{
    error.lOsError = errno;
    switch (errno)
    {
    case ENOENT: error.nCause = CFileException::fileNotFound; break;
    case ENOTDIR:
    case ENAMETOOLONG: error.nCause = CFileException::badPath; break;
    case EMFILE:
    case ENFILE: error.nCause = CFileException::tooManyOpenFiles; break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: error.nCause = CFileException::accessDenied; break;
    case EBADF: error.nCause = CFileException::invalidFile; break;
    case ENOSPC:
    case EDQUOT: error.nCause = CFileException::diskFull; break;
    case EIO: error.nCause = CFileException::hardIO; break;
    case EINVAL:
    case ESPIPE: error.nCause = CFileException::badSeek; break;
    default: error.nCause = CFileException::genericException; break;
    }
    return FALSE;
}
}

Handle Open(LPCTSTR pszPath, UINT nOpenFlags, Error& error)
{
    int nFlags = 0;
    // The low two bits pick the access mode, and any value that is not modeWrite or modeReadWrite
    // opens read-only.
    switch (nOpenFlags & 3)
    {
    case CFile::modeWrite: nFlags = O_WRONLY; break;
    case CFile::modeReadWrite: nFlags = O_RDWR; break;
    default: nFlags = O_RDONLY; break;
    }
    // With modeCreate, a missing file is created, and an existing one is emptied unless
    // modeNoTruncate is also set.
    if (nOpenFlags & CFile::modeCreate)
        nFlags |= O_CREAT | ((nOpenFlags & CFile::modeNoTruncate) ? 0 : O_TRUNC);
    // O_CLOEXEC keeps the descriptor out of child processes. The 0666 mode applies only to a new
    // file and is reduced by the process umask.
    const int fd = ::open(pszPath, nFlags | O_CLOEXEC, 0666);
    if (fd < 0)
    {
        Fail(error);
        return InvalidHandle;
    }
    struct stat st{};
    // open can succeed read-only on a directory, so a directory is refused here with EISDIR, which
    // Fail maps to accessDenied.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode))
    {
        ::close(fd);
        errno = EISDIR;
        Fail(error);
        return InvalidHandle;
    }
    return fd;
}

BOOL Read(Handle h, void* pBuffer, UINT nCount, UINT& nRead, Error& error)
{
    nRead = 0;
    while (nRead < nCount)
    {
        // read may return fewer bytes than asked, so it loops, and EINTR is retried.
        const ssize_t n = ::read(static_cast<int>(h), static_cast<char*>(pBuffer) + nRead, nCount - nRead);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(error);
        }
        // At end of file it returns TRUE early, and an nRead below nCount shows the shortfall.
        if (n == 0)
            break;
        nRead += static_cast<UINT>(n);
    }
    return TRUE;
}

BOOL Write(Handle h, const void* pBuffer, UINT nCount, Error& error)
{
    UINT nDone = 0;
    while (nDone < nCount)
    {
        const ssize_t n = ::write(static_cast<int>(h), static_cast<const char*>(pBuffer) + nDone, nCount - nDone);
        if (n < 0)
        {
            if (errno == EINTR)
                continue;
            return Fail(error);
        }
        // A partial write advances nDone, and the rest is written on the next pass.
        nDone += static_cast<UINT>(n);
    }
    return TRUE;
}

BOOL Seek(Handle h, int64_t nOffset, UINT nFrom, uint64_t& nNewPosition, Error& error)
{
    // Any nFrom other than current or end is treated as begin.
    const int nWhence = nFrom == CFile::current ? SEEK_CUR : (nFrom == CFile::end ? SEEK_END : SEEK_SET);
    const off_t n = ::lseek(static_cast<int>(h), static_cast<off_t>(nOffset), nWhence);
    if (n < 0)
        return Fail(error);
    nNewPosition = static_cast<uint64_t>(n);
    return TRUE;
}

BOOL GetLength(Handle h, uint64_t& nLength, Error& error)
{
    struct stat st{};
    if (::fstat(static_cast<int>(h), &st) != 0)
        return Fail(error);
    nLength = static_cast<uint64_t>(st.st_size);
    return TRUE;
}

BOOL SetLength(Handle h, uint64_t nLength, Error& error)
{
    if (::ftruncate(static_cast<int>(h), static_cast<off_t>(nLength)) != 0)
        return Fail(error);
    return TRUE;
}

BOOL Flush(Handle h, Error& error)
{
    // EINVAL means the descriptor cannot be synced (for example a pipe), and that is reported as
    // success.
    if (::fsync(static_cast<int>(h)) != 0 && errno != EINVAL)
        return Fail(error);
    return TRUE;
}

BOOL Close(Handle h, Error& error)
{
    if (::close(static_cast<int>(h)) != 0)
        return Fail(error);
    return TRUE;
}

BOOL GetStatus(LPCTSTR pszPath, NUV_FILESTATUS& status)
{
    struct stat st{};
    if (!pszPath || ::stat(pszPath, &st) != 0)
        return FALSE;
    status.dwAttributes = 0;
    if (S_ISDIR(st.st_mode))
        status.dwAttributes |= NUV_FILE_ATTRIBUTE_DIRECTORY;
    // The file counts as read-only when the owner's write bit is clear, whichever user is running.
    if (!(st.st_mode & S_IWUSR))
        status.dwAttributes |= NUV_FILE_ATTRIBUTE_READONLY;
    // Converts to 100-nanosecond units since the Unix epoch. For example, 2 s and 500 ns give
    // 2*10000000 + 5 = 20000005.
    status.nLastWriteTime = static_cast<uint64_t>(st.st_mtim.tv_sec) * 10000000u + static_cast<uint64_t>(st.st_mtim.tv_nsec) / 100u;
    status.nSize = static_cast<uint64_t>(st.st_size);
    return TRUE;
}

BOOL SetLastWriteTime(LPCTSTR pszPath, uint64_t nLastWriteTime)
{
    struct timespec times[2];
    // UTIME_OMIT leaves the access time as it is; only the modification time in times[1] changes.
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    // Splits the 100 ns count back into seconds and nanoseconds, so 20000005 gives 2 s and 500 ns.
    times[1].tv_sec = static_cast<time_t>(nLastWriteTime / 10000000u);
    times[1].tv_nsec = static_cast<long>((nLastWriteTime % 10000000u) * 100u);
    return pszPath && ::utimensat(AT_FDCWD, pszPath, times, 0) == 0;
}

BOOL ReplaceByMove(LPCTSTR pszSource, LPCTSTR pszTarget, Error& error)
{
    // rename replaces an existing target in one step. Moving across file systems fails with EXDEV,
    // which maps to genericException.
    if (::rename(pszSource, pszTarget) != 0)
        return Fail(error);
    return TRUE;
}

BOOL RemoveFile(LPCTSTR pszPath)
{
    return ::unlink(pszPath) == 0;
}

CString GetFullPath(LPCTSTR pszPath)
{
    if (!pszPath || !*pszPath)
        return CString();
    std::string strPath;
    // A relative path is joined onto the current directory. If that directory cannot be read, the
    // input is returned unchanged.
    if (pszPath[0] != '/')
    {
        char szDir[PATH_MAX];
        if (!::getcwd(szDir, sizeof(szDir)))
            return pszPath;
        strPath = szDir;
        strPath += '/';
    }
    strPath += pszPath;
    // "." parts and empty parts go; ".." takes the part before it away (never above the root).
    std::vector<std::string> arParts;
    // The work is purely textual and resolves no symbolic links. For example, "/a/./b//../c"
    // splits into a, ., b, "", .., c; it keeps a and c and gives "/a/c".
    size_t nPos = 0;
    // The <= bound adds a final pass for the text after the last slash, even when that text is
    // empty.
    while (nPos <= strPath.size())
    {
        size_t nEnd = strPath.find('/', nPos);
        if (nEnd == std::string::npos)
            nEnd = strPath.size();
        const std::string strPart = strPath.substr(nPos, nEnd - nPos);
        if (strPart == "..")
        {
            if (!arParts.empty())
                arParts.pop_back();
        }
        else if (!strPart.empty() && strPart != ".")
            arParts.push_back(strPart);
        nPos = nEnd + 1;
    }
    std::string strFull;
    for (const std::string& strPart : arParts)
        strFull += '/' + strPart;
    // When every part has been removed, the result is the root.
    return strFull.empty() ? CString("/") : CString(strFull);
}

CString GetPathKey(LPCTSTR pszPath)
{
    // File names here are compared byte for byte.
    return GetFullPath(pszPath);
}

CString GetFolder(LPCTSTR pszPath)
{
    const CString strPath(pszPath);
    const int n = strPath.ReverseFind('/');
    // For example, "/x" gives "/", "a/b" gives "a", and "x" (no slash) gives an empty string.
    return n > 0 ? strPath.Left(n) : (n == 0 ? CString("/") : CString());
}
}
