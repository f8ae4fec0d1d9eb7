/*
 * Stores the key/value entries of one theme section and looks values up through the chain of
 * parent themes. ForEachInChain visits this section, then the same-named section of each parent
 * theme, nearest first, until the callback returns TRUE or a theme repeats. GetValue stops at the
 * first section holding the key. GetEntries never stops, and keeps the first entry of each key,
 * compared case-insensitively. ParseHex reads leading hex digits and clamps the result to 32 bits.
 */
#include "editor/lexer/schema/NUVLexoraColorInfo.h"

#include <unordered_set>

#include "editor/lexer/schema/NUVLexoraColorTheme.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
namespace
{

// Calls fn on this section and, with bDeep, on the same-named sections of the parent themes,
// nearest first, each theme once; stops when fn returns TRUE.
template <class FN>
void ForEachInChain(const CNUVLexoraColorInfo& info, BOOL bDeep, FN fn)
{
    // A section named "main", in any letter case, is never followed into parent themes.
    if (fn(info) || !bDeep || info.GetName().CompareNoCase("main") == 0)
        return;
    // Seeding the set with this section's own theme ends the walk when the parent chain loops back
    // to it. Any later repeat fails the insert and also stops the loop.
    std::unordered_set<const CNUVLexoraColorTheme*> setVisited{info.GetTheme()};
    const CNUVLexoraColorTheme* pTheme = info.GetTheme() ? info.GetTheme()->GetParentTheme() : nullptr;
    while (pTheme && setVisited.insert(pTheme).second)
    {
        const CNUVLexoraColorInfo* pInfo = pTheme->GetColorInfo(info.GetName(), FALSE);
        if (pInfo && fn(*pInfo))
            return;
        pTheme = pTheme->GetParentTheme();
    }
}
}

BOOL CNUVLexoraColorInfo::AddValue(const CString& strKey, const CString& strValue)
{
    const CString strLower = NUVLexLower(strKey);
    if (m_mapIndex.count(strLower))
        return FALSE;
    // The index is taken before the append, so it is the new entry's position.
    m_mapIndex[strLower] = m_arEntries.size();
    m_arEntries.emplace_back(strKey, strValue);
    return TRUE;
}

CString CNUVLexoraColorInfo::GetValue(const CString& strKey, BOOL bDeep) const
{
    const CString strLower = NUVLexLower(strKey);
    CString strValue;
    ForEachInChain(*this, bDeep, [&](const CNUVLexoraColorInfo& info) {
        auto it = info.m_mapIndex.find(strLower);
        if (it == info.m_mapIndex.end())
            return FALSE;
        strValue = info.m_arEntries[it->second].second;
        return TRUE;
    });
    return strValue;
}

DWORD CNUVLexoraColorInfo::ParseHex(const CString& strValue)
{
    CString str(strValue);
    str.Trim();
    int i = 0;
    // Only a prefix-only "0x" also gives 0, since no digits follow it.
    if (str.GetLength() >= 2 && str[0] == '0' && (str[1] == 'x' || str[1] == 'X'))
        i = 2;
    // A 64-bit accumulator lets one shift past 32 bits be seen and clamped. For "1FFFFFFFF", the
    // value reaches 0x1FFFFFFFF after the ninth digit and is clamped to 0xFFFFFFFF. Later digits
    // are clamped again.
    uint64_t nValue = 0;
    for (; i < str.GetLength(); i++)
    {
        const int nDigit = NUVLexHexDigit(str[i]);
        // Reading stops at the first non-hex character, so "FF00zz" gives 0xFF00 and "" gives 0.
        if (nDigit < 0)
            break;
        nValue = (nValue << 4) | static_cast<uint64_t>(nDigit);
        if (nValue > 0xFFFFFFFFull)
            nValue = 0xFFFFFFFFull;
    }
    return static_cast<DWORD>(nValue);
}

DWORD CNUVLexoraColorInfo::GetHexValue(const CString& strKey, BOOL bDeep) const
{
    return ParseHex(GetValue(strKey, bDeep));
}

std::vector<std::pair<CString, CString>> CNUVLexoraColorInfo::GetEntries(BOOL bDeep) const
{
    std::vector<std::pair<CString, CString>> arEntries;
    // Keys are lower-cased here, so a parent entry differing only in case from a nearer one is
    // dropped.
    std::unordered_set<CString> setSeen;
    ForEachInChain(*this, bDeep, [&](const CNUVLexoraColorInfo& info) {
        for (const auto& entry : info.m_arEntries)
            if (setSeen.insert(NUVLexLower(entry.first)).second)
                arEntries.push_back(entry);
        return FALSE;
    });
    return arEntries;
}
}
