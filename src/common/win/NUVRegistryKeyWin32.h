// CNUVRegistryKeyWin32: INUVRegistryKey over a Win32 registry key handle.
#pragma once

#include "framework/win/WinHeaders.h"

#include "common/NUVRegistryKey.h"

// Owns its key handle and closes it on destruction.
class CNUVRegistryKeyWin32 : public INUVRegistryKey
{
public:
    // Takes over hKey (closed on destruction unless it is a predefined root key).
    explicit CNUVRegistryKeyWin32(HKEY hKey);
    ~CNUVRegistryKeyWin32() override;
    CNUVRegistryKeyWin32(const CNUVRegistryKeyWin32&) = delete;
    CNUVRegistryKeyWin32& operator=(const CNUVRegistryKeyWin32&) = delete;

    // The application's key (HKEY_CURRENT_USER\Software\<registry key>\<application>), created when
    // missing; null when the application keeps its settings in an ini file.
    static std::unique_ptr<INUVRegistryKey> OpenAppKey();

    std::unique_ptr<INUVRegistryKey> OpenSubKey(LPCTSTR pszName, BOOL bCreate) override;
    BOOL QueryValue(LPCTSTR pszName, DWORD& dwType, std::vector<BYTE>& data) override;
    BOOL SetValue(LPCTSTR pszName, DWORD dwType, const BYTE* pData, UINT nBytes) override;
    BOOL DeleteValue(LPCTSTR pszName) override;
    BOOL DeleteSubKeyTree(LPCTSTR pszName) override;

    HKEY GetHandle() const { return m_hKey; }

private:
    HKEY m_hKey;
};
