// CNUVIniProfile: the application profile kept in an ini store, for a program without a registry key.
#pragma once

#include "common/NUVIniStore.h"
#include "framework/base/Profile.h"

// Integers are written "%d"; strings escaped to one line (NUVPropExchangeEncoding) and unescaped in
// one pass on reading, so every string reads back exactly; binary values in the letter form. Values
// are read whole, whatever their length. The store is not owned and must outlive the profile.
class CNUVIniProfile : public INUVProfile
{
public:
    explicit CNUVIniProfile(INUVIniStore* pStore) : m_pStore(pStore) {}

    // A value that is missing or not a whole number gives the default.
    UINT GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault) override;
    CString GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault = nullptr) override;
    // FALSE for a missing value or one that is not in the letter form.
    BOOL GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data) override;
    BOOL WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue) override;
    BOOL WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue) override;
    BOOL WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes) override;

private:
    INUVIniStore* m_pStore;
};
