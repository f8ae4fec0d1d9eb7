// Where the saved controls of customized bars live: packed (zlib, "ZIP!" marker) in a binary
// profile value, or in a hidden file of their own when they are too large for the profile.
#pragma once

#include <vector>

#include "framework/base/String.h"

class INUVProfile;

// "ZIP!" in file order: packed bytes start with it, then the 32-bit unpacked size, then zlib data.
constexpr DWORD NUV_CONTROLS_ZIP_MARKER = 0x2150495A;
// Fewer bytes than this are kept as they are.
constexpr size_t NUV_CONTROLS_MIN_PACK = 20;
// Packed bytes beyond this go to the controls file instead of the profile.
constexpr size_t NUV_CONTROLS_MAX_PROFILE_BYTES = 16000;
// No saved controls unpack to more than this (nor does a controls file hold more).
constexpr size_t NUV_CONTROLS_MAX_BYTES = 16u * 1024 * 1024;

namespace NUVBarControlsStore
{
// The marker, the size and the zlib data of the bytes; the bytes as they are when there are fewer
// than NUV_CONTROLS_MIN_PACK or compression fails.
std::vector<BYTE> Pack(const std::vector<BYTE>& raw);
// Reverses Pack. Bytes without the marker are taken as they are. FALSE (raw emptied) when marked
// data claims more than NUV_CONTROLS_MAX_BYTES, does not inflate, or inflates to any other length
// than the stored one.
BOOL Unpack(const std::vector<BYTE>& stored, std::vector<BYTE>& raw);

// The controls file for a profile name: "<app data folder>\<app name>\<profile>" with every '\' of
// the profile name made '_'; "<program path>-<profile>" when there is no app data folder.
CString GetFilePath(LPCTSTR pszAppDataFolder, LPCTSTR pszAppName, LPCTSTR pszProgramPath, LPCTSTR pszProfileName);

// Writes the file whole: a temporary file in the same folder first, flushed, then moved over the
// old one. FALSE (old file untouched, temporary removed) when any step fails.
BOOL WriteFile(LPCTSTR pszPath, const std::vector<BYTE>& data);
// FALSE for a missing or unreadable file, or one larger than NUV_CONTROLS_MAX_BYTES.
BOOL ReadFile(LPCTSTR pszPath, std::vector<BYTE>& data);

// Stores packed bytes in the section "%s-Controls": up to NUV_CONTROLS_MAX_PROFILE_BYTES as the
// binary value "Controls" with "LoadFromFile" 0; more in the file pszFilePath (WriteFile), and only
// when it was written, "Controls" = the path and "LoadFromFile" = 1. FALSE when nothing was stored
// (the profile then keeps what it held).
BOOL Store(INUVProfile& profile, LPCTSTR pszProfileName, const std::vector<BYTE>& packed, LPCTSTR pszFilePath);
// Reads the packed bytes back from where Store put them. FALSE when none are there or they cannot
// be read.
BOOL Load(INUVProfile& profile, LPCTSTR pszProfileName, std::vector<BYTE>& packed);
// Removes the section (the bars are not customizable).
void Clear(INUVProfile& profile, LPCTSTR pszProfileName);
}
