/*
 * Implements INUVRegistryKey on Win32 registry handles through the ANSI functions. OpenAppKey
 * wraps the application's key, and OpenSubKey wraps each subkey it opens or creates in a new
 * object that owns the handle. Values are read in two steps, first the size and then the data,
 * with a 64 MiB cap. A value or key that is already missing counts as deleted.
 */
#include "common/win/NUVRegistryKeyWin32.h"

#include <shlwapi.h>

#include "framework/win/WinApp.h"

namespace
{
// Values beyond this are not read: nothing the program stores comes near it.
constexpr DWORD kMaxValueBytes = 64u * 1024 * 1024;
}

CNUVRegistryKeyWin32::CNUVRegistryKeyWin32(HKEY hKey) : m_hKey(hKey)
{
}

CNUVRegistryKeyWin32::~CNUVRegistryKeyWin32()
{
    // Predefined roots have handle values with the high bit set; they are never closed.
    if (m_hKey && !(reinterpret_cast<ULONG_PTR>(m_hKey) & 0x80000000u))
        ::RegCloseKey(m_hKey);
}

std::unique_ptr<INUVRegistryKey> CNUVRegistryKeyWin32::OpenAppKey()
{
    CWinApp* pApp = AfxGetApp();
    const HKEY hKey = pApp ? pApp->GetAppRegistryKey() : nullptr;
    // No application, or no key from it, gives null.
    if (!hKey)
        return nullptr;
    return std::make_unique<CNUVRegistryKeyWin32>(hKey);
}

std::unique_ptr<INUVRegistryKey> CNUVRegistryKeyWin32::OpenSubKey(LPCTSTR pszName, BOOL bCreate)
{
    HKEY hSub = nullptr;
    LONG lResult;
    if (bCreate)
    {
        DWORD dwDisposition = 0;
        lResult = ::RegCreateKeyExA(m_hKey, pszName, 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, nullptr,
                                    &hSub, &dwDisposition);
    }
    else
        lResult = ::RegOpenKeyExA(m_hKey, pszName, 0, KEY_READ, &hSub);
    if (lResult != ERROR_SUCCESS || !hSub)
        return nullptr;
    return std::make_unique<CNUVRegistryKeyWin32>(hSub);
}

BOOL CNUVRegistryKeyWin32::QueryValue(LPCTSTR pszName, DWORD& dwType, std::vector<BYTE>& data)
{
    DWORD dwBytes = 0;
    // The first call passes no buffer and only learns the type and size.
    if (::RegQueryValueExA(m_hKey, pszName, nullptr, &dwType, nullptr, &dwBytes) != ERROR_SUCCESS || dwBytes > kMaxValueBytes)
        return FALSE;
    // The value may grow between the two calls: read until it fits.
    for (int nTry = 0; nTry < 4; nTry++)
    {
        data.resize(dwBytes);
        DWORD dwGot = dwBytes;
        // dwGot carries the buffer size in and the value's real size out; on ERROR_MORE_DATA it
        // becomes the next size to try, for at most four attempts.
        const LONG lResult = ::RegQueryValueExA(m_hKey, pszName, nullptr, &dwType, dwBytes ? data.data() : nullptr, &dwGot);
        if (lResult == ERROR_SUCCESS)
        {
            // Shrinks to the bytes actually returned, which may be fewer than the size first
            // reported.
            data.resize(dwGot);
            return TRUE;
        }
        if (lResult != ERROR_MORE_DATA || dwGot > kMaxValueBytes)
            return FALSE;
        dwBytes = dwGot;
    }
    return FALSE;
}

BOOL CNUVRegistryKeyWin32::SetValue(LPCTSTR pszName, DWORD dwType, const BYTE* pData, UINT nBytes)
{
    return ::RegSetValueExA(m_hKey, pszName, 0, dwType, pData, nBytes) == ERROR_SUCCESS;
}

BOOL CNUVRegistryKeyWin32::DeleteValue(LPCTSTR pszName)
{
    const LONG lResult = ::RegDeleteValueA(m_hKey, pszName);
    // A value that is already absent counts as deleted, so deleting twice succeeds.
    return lResult == ERROR_SUCCESS || lResult == ERROR_FILE_NOT_FOUND;
}

BOOL CNUVRegistryKeyWin32::DeleteSubKeyTree(LPCTSTR pszName)
{
    const DWORD dwResult = ::SHDeleteKeyA(m_hKey, pszName);
    return dwResult == ERROR_SUCCESS || dwResult == ERROR_FILE_NOT_FOUND;
}
