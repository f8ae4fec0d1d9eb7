// CNUVPropExchangeRegistry: the property exchange over a registry key.
#pragma once

#include <memory>

#include "common/NUVPropExchange.h"
#include "common/NUVRegistryKey.h"

// A section is a subkey of a parent key. The subkey is opened on first use: for reading when
// loading, created for writing when storing. Integers and flags are DWORD values, floating-point
// numbers and blobs binary values, strings, sizes ("%i, %i") and rectangles ("%i, %i, %i, %i")
// string values. A value of the wrong type or shape loads as missing. A key that cannot be opened
// makes loads give defaults and stores do nothing.
class CNUVPropExchangeRegistry : public CNUVPropExchange
{
    DECLARE_DYNAMIC(CNUVPropExchangeRegistry)
public:
    // pParentKey is not owned and must outlive the exchange and its children.
    CNUVPropExchangeRegistry(BOOL bLoading, INUVRegistryKey* pParentKey, LPCTSTR pszSubKey);

    void ExchangeValue(LPCTSTR pszName, NUVPropType type, void* pValue, const void* pDefault) override;
    void ExchangeBlob(LPCTSTR pszName, std::vector<BYTE>& data) override;
    CNUVPropExchangePtr OpenSection(LPCTSTR pszName) override;
    void ClearSection() override;
    BOOL AllowsDefaults() const override { return TRUE; }
    BOOL AllowsBlobs() const override { return TRUE; }

protected:
    ~CNUVPropExchangeRegistry() override = default;

private:
    // The section's key, opened on first use; null when it cannot be.
    INUVRegistryKey* GetKey();
    BOOL ReadValue(LPCTSTR pszName, DWORD& dwType, std::vector<BYTE>& data);
    void WriteString(LPCTSTR pszName, const CString& str);
    void RemoveValue(LPCTSTR pszName);

    CNUVPropExchangePtr m_ptrParent;   // keeps the parent's key open for a child section
    INUVRegistryKey* m_pParentKey;
    CString m_strSubKey;
    std::unique_ptr<INUVRegistryKey> m_pKey;
    BOOL m_bOpenFailed = FALSE;
};
