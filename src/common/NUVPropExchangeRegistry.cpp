/*
 * Stores property values in a registry key reached through INUVRegistryKey, with one subkey per
 * section. GetKey opens the key on first use and remembers the result, success or failure, until
 * ClearSection resets it. Integers are packed by hand into four little-endian bytes,
 * floating-point numbers are stored as their raw bytes, and strings are written with their closing
 * NUL. A child section holds a raw pointer to its parent's key, and keeps the parent alive through
 * m_ptrParent so that the key stays open. Loading checks each value's registry type and size, and
 * calls LoadDefault when they do not match.
 */
#include "common/NUVPropExchangeRegistry.h"

#include <cstring>

#include "common/NUVPropExchangeEncoding.h"
#include "framework/base/Exceptions.h"
#include "framework/base/Object.h"

IMPLEMENT_DYNAMIC(CNUVPropExchangeRegistry, CNUVPropExchange)

CNUVPropExchangeRegistry::CNUVPropExchangeRegistry(BOOL bLoading, INUVRegistryKey* pParentKey, LPCTSTR pszSubKey)
    : CNUVPropExchange(bLoading), m_pParentKey(pParentKey), m_strSubKey(pszSubKey)
{
}

INUVRegistryKey* CNUVPropExchangeRegistry::GetKey()
{
    // m_bOpenFailed stops a failed open from being tried again on every value.
    if (!m_pKey && !m_bOpenFailed)
    {
        if (m_pParentKey)
            m_pKey = m_pParentKey->OpenSubKey(m_strSubKey, /*bCreate=*/IsStoring());
        m_bOpenFailed = !m_pKey;
    }
    return m_pKey.get();
}

BOOL CNUVPropExchangeRegistry::ReadValue(LPCTSTR pszName, DWORD& dwType, std::vector<BYTE>& data)
{
    INUVRegistryKey* pKey = GetKey();
    return pKey && pKey->QueryValue(pszName, dwType, data);
}

void CNUVPropExchangeRegistry::WriteString(LPCTSTR pszName, const CString& str)
{
    // The length + 1 includes the closing NUL in the written bytes, and StringOf stops at it when
    // loading.
    if (INUVRegistryKey* pKey = GetKey())
        pKey->SetValue(pszName, NUV_REG_SZ, reinterpret_cast<const BYTE*>(str.GetString()),
                       static_cast<UINT>(str.GetLength() + 1));
}

void CNUVPropExchangeRegistry::RemoveValue(LPCTSTR pszName)
{
    // After ClearSection, m_pKey has been reset; calling GetKey here while storing would create
    // the key again just to delete a value from it.
    if (m_bCleared)
        return;
    if (INUVRegistryKey* pKey = GetKey())
        pKey->DeleteValue(pszName);
}

namespace
{
// A string value's text: its bytes up to the first NUL.
CString StringOf(const std::vector<BYTE>& data)
{
    size_t n = 0;
    // A value with no NUL yields all its bytes.
    while (n < data.size() && data[n] != 0)
        n++;
    return CString(reinterpret_cast<const char*>(data.data()), static_cast<int>(n));
}

BOOL ReadDWord(DWORD dwType, const std::vector<BYTE>& data, DWORD& dw)
{
    if (dwType != NUV_REG_DWORD || data.size() != 4)
        return FALSE;
    // The bytes are little-endian: 01 02 00 00 gives 513.
    dw = static_cast<DWORD>(data[0] | (data[1] << 8) | (data[2] << 16) | (static_cast<DWORD>(data[3]) << 24));
    return TRUE;
}
}

void CNUVPropExchangeRegistry::ExchangeValue(LPCTSTR pszName, NUVPropType type, void* pValue, const void* pDefault)
{
    if (IsStoring())
    {
        if (IsDefaultToSkip(type, pValue, pDefault))
        {
            RemoveValue(pszName);
            return;
        }
        INUVRegistryKey* pKey = GetKey();
        if (!pKey)
            return;
        DWORD dw = 0;
        switch (type)
        {
        case nuvPropByte: dw = *static_cast<BYTE*>(pValue); break;
        // A short is sign-extended first, so -1 is stored as 0xFFFFFFFF, and the cast back to
        // short on loading restores -1.
        case nuvPropShort: dw = static_cast<DWORD>(static_cast<int>(*static_cast<short*>(pValue))); break;
        case nuvPropInt: dw = static_cast<DWORD>(*static_cast<int*>(pValue)); break;
        case nuvPropBool: dw = *static_cast<BOOL*>(pValue) ? 1 : 0; break;
        case nuvPropFloat:
            // The raw bytes are copied back on loading only when the stored size matches exactly.
            pKey->SetValue(pszName, NUV_REG_BINARY, static_cast<const BYTE*>(pValue), sizeof(float));
            return;
        case nuvPropDouble:
            pKey->SetValue(pszName, NUV_REG_BINARY, static_cast<const BYTE*>(pValue), sizeof(double));
            return;
        case nuvPropString: WriteString(pszName, *static_cast<CString*>(pValue)); return;
        case nuvPropSize: WriteString(pszName, NUVPropExchangeEncoding::FormatSize(*static_cast<CSize*>(pValue))); return;
        case nuvPropRect: WriteString(pszName, NUVPropExchangeEncoding::FormatRect(*static_cast<CRect*>(pValue))); return;
        }
        // Low byte first, the layout ReadDWord decodes.
        const BYTE ar[4] = {static_cast<BYTE>(dw), static_cast<BYTE>(dw >> 8), static_cast<BYTE>(dw >> 16),
                            static_cast<BYTE>(dw >> 24)};
        pKey->SetValue(pszName, NUV_REG_DWORD, ar, 4);
        return;
    }

    DWORD dwType = 0;
    std::vector<BYTE> data;
    // No key, or no value under this name, gives the default.
    if (!ReadValue(pszName, dwType, data))
    {
        LoadDefault(type, pValue, pDefault);
        return;
    }
    BOOL bRead = FALSE;
    DWORD dw = 0;
    switch (type)
    {
    case nuvPropByte:
        if ((bRead = ReadDWord(dwType, data, dw)))
            *static_cast<BYTE*>(pValue) = static_cast<BYTE>(dw);
        break;
    case nuvPropShort:
        if ((bRead = ReadDWord(dwType, data, dw)))
            *static_cast<short*>(pValue) = static_cast<short>(dw);
        break;
    case nuvPropInt:
        if ((bRead = ReadDWord(dwType, data, dw)))
            *static_cast<int*>(pValue) = static_cast<int>(dw);
        break;
    case nuvPropBool:
        if ((bRead = ReadDWord(dwType, data, dw)))
            *static_cast<BOOL*>(pValue) = dw != 0;
        break;
    case nuvPropFloat:
        if ((bRead = dwType == NUV_REG_BINARY && data.size() == sizeof(float)))
            std::memcpy(pValue, data.data(), sizeof(float));
        break;
    case nuvPropDouble:
        if ((bRead = dwType == NUV_REG_BINARY && data.size() == sizeof(double)))
            std::memcpy(pValue, data.data(), sizeof(double));
        break;
    case nuvPropString:
        // Only NUV_REG_SZ is accepted; a value of any other registry type loads as missing.
        if ((bRead = dwType == NUV_REG_SZ))
            *static_cast<CString*>(pValue) = StringOf(data);
        break;
    case nuvPropSize:
    {
        CSize sz;
        if ((bRead = dwType == NUV_REG_SZ && NUVPropExchangeEncoding::ParseSize(StringOf(data), sz)))
            *static_cast<CSize*>(pValue) = sz;
        break;
    }
    case nuvPropRect:
    {
        CRect rc;
        if ((bRead = dwType == NUV_REG_SZ && NUVPropExchangeEncoding::ParseRect(StringOf(data), rc)))
            *static_cast<CRect*>(pValue) = rc;
        break;
    }
    }
    if (!bRead)
        LoadDefault(type, pValue, pDefault);
}

void CNUVPropExchangeRegistry::ExchangeBlob(LPCTSTR pszName, std::vector<BYTE>& data)
{
    if (IsStoring())
    {
        // An empty blob is passed with a length of zero rather than skipped.
        if (INUVRegistryKey* pKey = GetKey())
            pKey->SetValue(pszName, NUV_REG_BINARY, data.data(), static_cast<UINT>(data.size()));
        return;
    }
    DWORD dwType = 0;
    std::vector<BYTE> value;
    // A value of any type other than binary leaves the blob empty.
    if (ReadValue(pszName, dwType, value) && dwType == NUV_REG_BINARY)
        data = std::move(value);
    else
        data.clear();
}

CNUVPropExchangePtr CNUVPropExchangeRegistry::OpenSection(LPCTSTR pszName)
{
    // The parent's key is opened, or created when storing, before the child is made, because the
    // child opens its subkey under it.
    INUVRegistryKey* pKey = GetKey();
    auto ptrChild = CNUVSmartPtrInternalT<CNUVPropExchangeRegistry>::Adopt(new CNUVPropExchangeRegistry(IsLoading(), pKey, pszName));
    InitChild(ptrChild.Get());
    // The child keeps only a raw pointer to this exchange's key, so it holds a reference to this
    // exchange to keep m_pKey alive.
    ptrChild->m_ptrParent = CNUVPropExchangePtr::AddRef(this);
    ptrChild->m_bCleared = m_bCleared;   // the subtree went with this section
    // With no parent key the child's own open cannot succeed, so it is marked as failed from the
    // start.
    if (!pKey)
        ptrChild->m_bOpenFailed = TRUE;
    return ptrChild;
}

void CNUVPropExchangeRegistry::ClearSection()
{
    // The open handle is released before the tree is deleted. m_bOpenFailed is cleared so that the
    // next GetKey opens the key again, or recreates it when storing.
    m_pKey.reset();
    m_bOpenFailed = FALSE;
    if (m_pParentKey)
        m_pParentKey->DeleteSubKeyTree(m_strSubKey);
    m_bCleared = TRUE;
}
