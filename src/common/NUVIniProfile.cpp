/*
 * Maps the profile calls onto an INUVIniStore that is not owned here. Each value is turned into
 * text by NUVPropExchangeEncoding on writing and decoded on reading. A null section name makes
 * every call give the default or FALSE. A null entry does the same, except in WriteProfileString.
 */
#include "common/NUVIniProfile.h"

#include "common/NUVPropExchangeEncoding.h"

UINT CNUVIniProfile::GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault)
{
    CString strValue;
    int nValue = 0;
    // The parsed int is handed back as a UINT, so "-1", like a default of -1, reads as 0xFFFFFFFF.
    if (!pszSection || !pszEntry || !m_pStore->GetValue(pszSection, pszEntry, strValue) ||
        !NUVPropExchangeEncoding::ParseInt(strValue, nValue))
        return static_cast<UINT>(nDefault);
    return static_cast<UINT>(nValue);
}

CString CNUVIniProfile::GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault)
{
    CString strValue;
    if (!pszSection || !pszEntry || !m_pStore->GetValue(pszSection, pszEntry, strValue))
        return CString(pszDefault);
    return NUVPropExchangeEncoding::UnescapeIniString(strValue);
}

BOOL CNUVIniProfile::GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data)
{
    // Emptied first, so a missing value leaves data empty.
    data.clear();
    CString strValue;
    if (!pszSection || !pszEntry || !m_pStore->GetValue(pszSection, pszEntry, strValue))
        return FALSE;
    return NUVPropExchangeEncoding::DecodeBlobLetters(strValue, data);
}

BOOL CNUVIniProfile::WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue)
{
    if (!pszSection || !pszEntry)
        return FALSE;
    CString strValue;
    strValue.Format("%d", nValue);
    return m_pStore->SetValue(pszSection, pszEntry, strValue);
}

BOOL CNUVIniProfile::WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue)
{
    if (!pszSection)
        return FALSE;
    // A null entry deletes the whole section, and a null value deletes only the key.
    if (!pszEntry)
        return m_pStore->DeleteSection(pszSection);
    if (!pszValue)
        return m_pStore->SetValue(pszSection, pszEntry, nullptr);
    // Escaped so that a value with line breaks stays on one ini line.
    return m_pStore->SetValue(pszSection, pszEntry, NUVPropExchangeEncoding::EscapeIniString(pszValue));
}

BOOL CNUVIniProfile::WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes)
{
    if (!pszSection || !pszEntry)
        return FALSE;
    return m_pStore->SetValue(pszSection, pszEntry, NUVPropExchangeEncoding::EncodeBlobLetters(pData, nBytes));
}
