/*
 * Holds the installed profile in an atomic pointer, and implements the in-memory profile as a
 * mutex-guarded map from a combined lower-case key to a tagged value.
 */
#include "framework/base/Profile.h"

#include <atomic>
#include <cstdlib>

namespace
{
std::atomic<INUVProfile*> g_pProfile{nullptr};
}

INUVProfile* AfxGetProfile()
{
    // Acquire pairs with the release in AfxSetProfile, so a profile built before it was installed
    // is seen complete.
    return g_pProfile.load(std::memory_order_acquire);
}

void AfxSetProfile(INUVProfile* pProfile)
{
    g_pProfile.store(pProfile, std::memory_order_release);
}

// Example: ("Sect", "Ent") gives "sect\x01ent"; the separator keeps ("ab", "c") apart from ("a",
// "bc"), and a null name adds nothing.
CString CNUVMemoryProfile::Key(LPCTSTR pszSection, LPCTSTR pszEntry)
{
    CString strKey(pszSection);
    strKey += '\x01';
    strKey += pszEntry;
    return strKey.MakeLower();
}

BOOL CNUVMemoryProfile::HasEntry(LPCTSTR pszSection, LPCTSTR pszEntry)
{
    std::lock_guard lock(m_mutex);
    return m_mapValues.count(Key(pszSection, pszEntry)) != 0;
}

UINT CNUVMemoryProfile::GetProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nDefault)
{
    std::lock_guard lock(m_mutex);
    auto it = m_mapValues.find(Key(pszSection, pszEntry));
    if (it == m_mapValues.end())
        return static_cast<UINT>(nDefault);
    if (it->second.kind == Kind::Int)
        return static_cast<UINT>(it->second.nValue);
    // A string value is parsed with atoi, so "42" gives 42 and "abc" gives 0; a binary value gives
    // the default.
    if (it->second.kind == Kind::String)
        return static_cast<UINT>(std::atoi(it->second.strValue));
    return static_cast<UINT>(nDefault);
}

CString CNUVMemoryProfile::GetProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszDefault)
{
    std::lock_guard lock(m_mutex);
    auto it = m_mapValues.find(Key(pszSection, pszEntry));
    // An integer value is not converted to text; it reads as missing.
    if (it == m_mapValues.end() || it->second.kind != Kind::String)
        return CString(pszDefault);
    return it->second.strValue;
}

BOOL CNUVMemoryProfile::GetProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, std::vector<BYTE>& data)
{
    std::lock_guard lock(m_mutex);
    auto it = m_mapValues.find(Key(pszSection, pszEntry));
    if (it == m_mapValues.end() || it->second.kind != Kind::Binary)
        return FALSE;
    data = it->second.data;
    return TRUE;
}

BOOL CNUVMemoryProfile::WriteProfileInt(LPCTSTR pszSection, LPCTSTR pszEntry, int nValue)
{
    std::lock_guard lock(m_mutex);
    if (m_bReadOnly || !pszSection || !pszEntry)
        return FALSE;
    Value& value = m_mapValues[Key(pszSection, pszEntry)];
    // Resetting the whole Value drops any string or binary data left by an earlier write of
    // another kind.
    value = Value{};
    value.kind = Kind::Int;
    value.nValue = nValue;
    return TRUE;
}

BOOL CNUVMemoryProfile::WriteProfileString(LPCTSTR pszSection, LPCTSTR pszEntry, LPCTSTR pszValue)
{
    std::lock_guard lock(m_mutex);
    if (m_bReadOnly || !pszSection)
        return FALSE;
    if (!pszEntry)
    {
        // A null entry erases every key that starts with "section\x01", that is, the whole
        // section.
        const CString strPrefix = Key(pszSection, "");
        for (auto it = m_mapValues.begin(); it != m_mapValues.end();)
            it = it->first.Left(strPrefix.GetLength()) == strPrefix ? m_mapValues.erase(it) : std::next(it);
        return TRUE;
    }
    if (!pszValue)
    {
        m_mapValues.erase(Key(pszSection, pszEntry));
        return TRUE;
    }
    Value& value = m_mapValues[Key(pszSection, pszEntry)];
    value = Value{};
    // Value's default kind is String, so only the text needs setting.
    value.strValue = pszValue;
    return TRUE;
}

BOOL CNUVMemoryProfile::WriteProfileBinary(LPCTSTR pszSection, LPCTSTR pszEntry, const BYTE* pData, UINT nBytes)
{
    std::lock_guard lock(m_mutex);
    if (m_bReadOnly || !pszSection || !pszEntry)
        return FALSE;
    Value& value = m_mapValues[Key(pszSection, pszEntry)];
    value = Value{};
    value.kind = Kind::Binary;
    // Null or zero-length data still stores an empty binary value, which GetProfileBinary then
    // reports as present.
    if (pData && nBytes)
        value.data.assign(pData, pData + nBytes);
    return TRUE;
}
