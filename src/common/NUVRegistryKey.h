// INUVRegistryKey: an open key of a tree of keys holding typed values (the registry's shape).
#pragma once

#include <memory>
#include <vector>

#include "framework/base/String.h"

// Value types, as the registry numbers them.
constexpr DWORD NUV_REG_SZ = 1;
constexpr DWORD NUV_REG_BINARY = 3;
constexpr DWORD NUV_REG_DWORD = 4;

// One open key. The Windows build wraps a registry key handle (common/win); tests use a tree held in
// memory. Every operation reports failure rather than throwing.
class INUVRegistryKey
{
public:
    virtual ~INUVRegistryKey() = default;
    // A subkey; with bCreate it is created when missing and opened for writing, otherwise opened
    // for reading. Null when it cannot be opened.
    virtual std::unique_ptr<INUVRegistryKey> OpenSubKey(LPCTSTR pszName, BOOL bCreate) = 0;
    // FALSE when the value does not exist.
    virtual BOOL QueryValue(LPCTSTR pszName, DWORD& dwType, std::vector<BYTE>& data) = 0;
    virtual BOOL SetValue(LPCTSTR pszName, DWORD dwType, const BYTE* pData, UINT nBytes) = 0;
    virtual BOOL DeleteValue(LPCTSTR pszName) = 0;
    // Deletes a subkey with everything below it; TRUE also when it did not exist.
    virtual BOOL DeleteSubKeyTree(LPCTSTR pszName) = 0;
};
