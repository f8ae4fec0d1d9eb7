/*
 * Packs the byte image of customized bar controls and stores it. Pack puts an 8-byte header in
 * front of zlib data: the marker, then the unpacked length, each as four little-endian bytes.
 * Store writes the result either to the binary value of the profile section "<profile>-Controls"
 * or to a file whose path that section records. Load and then Unpack reverse these steps, and the
 * "LoadFromFile" entry tells Load which place to read.
 */
#include "commandbars/NUVBarControlsStore.h"

#include <zlib.h>

#include <cstring>

#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"
#include "framework/base/Profile.h"

namespace
{
constexpr size_t kHeaderBytes = 8;   // marker and unpacked size

// Least significant byte first, so 0x11223344 is stored as 44 33 22 11 whatever the processor's
// byte order; GetDWord reads it back the same way.
void PutDWord(BYTE* p, DWORD dw)
{
    for (int i = 0; i < 4; i++)
        p[i] = static_cast<BYTE>(dw >> (8 * i));
}

DWORD GetDWord(const BYTE* p)
{
    return static_cast<DWORD>(p[0]) | static_cast<DWORD>(p[1]) << 8 | static_cast<DWORD>(p[2]) << 16 |
           static_cast<DWORD>(p[3]) << 24;
}

CString ControlsSection(LPCTSTR pszProfileName)
{
    CString str;
    str.Format("%s-Controls", pszProfileName);
    return str;
}
}

namespace NUVBarControlsStore
{
std::vector<BYTE> Pack(const std::vector<BYTE>& raw)
{
    // Outside the packable range the bytes are stored unmarked, and Unpack later returns them
    // unchanged.
    if (raw.size() < NUV_CONTROLS_MIN_PACK || raw.size() > NUV_CONTROLS_MAX_BYTES)
        return raw;
    // compressBound is zlib's worst-case output size; compress overwrites nPacked with the length
    // it actually produced, which the resize below keeps.
    uLongf nPacked = compressBound(static_cast<uLong>(raw.size()));
    std::vector<BYTE> packed(kHeaderBytes + nPacked);
    if (compress(packed.data() + kHeaderBytes, &nPacked, raw.data(), static_cast<uLong>(raw.size())) != Z_OK)
        return raw;
    PutDWord(packed.data(), NUV_CONTROLS_ZIP_MARKER);
    PutDWord(packed.data() + 4, static_cast<DWORD>(raw.size()));
    packed.resize(kHeaderBytes + nPacked);
    return packed;
}

BOOL Unpack(const std::vector<BYTE>& stored, std::vector<BYTE>& raw)
{
    raw.clear();
    // Anything of 11 bytes or fewer, or without the marker in its first four bytes, is treated as
    // unpacked data.
    if (stored.size() <= 11 || GetDWord(stored.data()) != NUV_CONTROLS_ZIP_MARKER)
    {
        if (stored.size() > NUV_CONTROLS_MAX_BYTES)
            return FALSE;
        raw = stored;
        return TRUE;
    }
    const DWORD nSize = GetDWord(stored.data() + 4);
    // A zero or oversized length is refused before the buffer is allocated.
    if (nSize == 0 || nSize > NUV_CONTROLS_MAX_BYTES)
        return FALSE;
    std::vector<BYTE> buffer(nSize);
    uLongf nUnpacked = nSize;
    // zlib must succeed and also fill exactly the length the header gives; a shorter result counts
    // as damaged data.
    if (uncompress(buffer.data(), &nUnpacked, stored.data() + kHeaderBytes, static_cast<uLong>(stored.size() - kHeaderBytes)) != Z_OK ||
        nUnpacked != nSize)
        return FALSE;
    raw.swap(buffer);
    return TRUE;
}

CString GetFilePath(LPCTSTR pszAppDataFolder, LPCTSTR pszAppName, LPCTSTR pszProgramPath, LPCTSTR pszProfileName)
{
    // Example: folder "C:\Data", app "App" and profile "Win\Main" give "C:\Data\App\Win_Main"; the
    // '_' keeps the profile a single file name.
    CString strName(pszProfileName);
    strName.Replace('\\', '_');
    CString strPath;
    if (pszAppDataFolder && *pszAppDataFolder)
    {
        CString strFolder(pszAppDataFolder);
        if (strFolder.Right(1) != "\\" && strFolder.Right(1) != "/")
            strFolder += "\\";
        strPath.Format("%s%s\\%s", strFolder.GetString(), pszAppName, strName.GetString());
    }
    else
        strPath.Format("%s-%s", pszProgramPath, strName.GetString());
    return strPath;
}

BOOL WriteFile(LPCTSTR pszPath, const std::vector<BYTE>& data)
{
    if (!pszPath || !*pszPath || data.size() > NUV_CONTROLS_MAX_BYTES)
        return FALSE;
    CString strTemp;
    strTemp.Format("%s.new~", pszPath);
    CFile file;
    if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive))
        return FALSE;
    try
    {
        file.Write(data.data(), static_cast<UINT>(data.size()));
        file.Flush();
        file.Close();
    }
    catch (const CException&)
    {
        // The half-written temporary is closed and deleted, so a failure leaves no ".new~" file
        // behind.
        file.Abort();
        NUVFileSystem::RemoveFile(strTemp);
        return FALSE;
    }
    NUVFileSystem::Error error;
    // The old file is replaced only now, after the new content has been flushed and closed.
    if (!NUVFileSystem::ReplaceByMove(strTemp, pszPath, error))
    {
        NUVFileSystem::RemoveFile(strTemp);
        return FALSE;
    }
    return TRUE;
}

BOOL ReadFile(LPCTSTR pszPath, std::vector<BYTE>& data)
{
    data.clear();
    CFile file;
    if (!pszPath || !*pszPath || !file.Open(pszPath, CFile::modeRead | CFile::shareDenyWrite))
        return FALSE;
    try
    {
        const uint64_t nLength = file.GetLength();
        // The length is checked before resize, so an oversized file is never allocated.
        if (nLength > NUV_CONTROLS_MAX_BYTES)
            return FALSE;
        data.resize(static_cast<size_t>(nLength));
        // A short read empties data, so callers never see partial content.
        if (file.Read(data.data(), static_cast<UINT>(nLength)) != nLength)
        {
            data.clear();
            return FALSE;
        }
    }
    catch (const CException&)
    {
        data.clear();
        return FALSE;
    }
    return TRUE;
}

BOOL Store(INUVProfile& profile, LPCTSTR pszProfileName, const std::vector<BYTE>& packed, LPCTSTR pszFilePath)
{
    const CString strSection = ControlsSection(pszProfileName);
    // The section is wiped only after the file write has succeeded, so a failed write leaves the
    // previous binary value in place.
    if (packed.size() > NUV_CONTROLS_MAX_PROFILE_BYTES)
    {
        if (!WriteFile(pszFilePath, packed))
            return FALSE;
        profile.WriteProfileString(strSection, nullptr, nullptr);
        return profile.WriteProfileString(strSection, "Controls", pszFilePath) &&
               profile.WriteProfileInt(strSection, "LoadFromFile", 1);
    }
    // Writing binary "Controls" also replaces a path left by an earlier file store, and
    // "LoadFromFile" 0 sends Load back to the binary value.
    if (!profile.WriteProfileBinary(strSection, "Controls", packed.data(), static_cast<UINT>(packed.size())))
        return FALSE;
    return profile.WriteProfileInt(strSection, "LoadFromFile", 0);
}

BOOL Load(INUVProfile& profile, LPCTSTR pszProfileName, std::vector<BYTE>& packed)
{
    packed.clear();
    const CString strSection = ControlsSection(pszProfileName);
    // Only the exact value 1 selects the file. An empty binary value counts as nothing stored.
    if (profile.GetProfileInt(strSection, "LoadFromFile", 0) == 1)
        return ReadFile(profile.GetProfileString(strSection, "Controls", ""), packed);
    return profile.GetProfileBinary(strSection, "Controls", packed) && !packed.empty();
}

void Clear(INUVProfile& profile, LPCTSTR pszProfileName)
{
    profile.WriteProfileString(ControlsSection(pszProfileName), nullptr, nullptr);
}
}
