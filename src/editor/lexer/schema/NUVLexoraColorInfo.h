// One section of a colour theme: the colours and font flags it gives one class.
#pragma once

#include <unordered_map>
#include <utility>
#include <vector>

#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraColorTheme;

// The key = value entries of one theme section (a class name such as c_CPP, or "main"). Keys are
// compared without regard to case; the first entry of a key wins. Owned by its theme.
class CNUVLexoraColorInfo
{
public:
    CNUVLexoraColorInfo(const CString& strName, CNUVLexoraColorTheme* pTheme) : m_strName(strName), m_pTheme(pTheme) {}

    const CString& GetName() const { return m_strName; }
    CNUVLexoraColorTheme* GetTheme() const { return m_pTheme; }

    // Adds an entry unless the key is already there; FALSE when it was.
    BOOL AddValue(const CString& strKey, const CString& strValue);
    // The value of the key; when absent and bDeep (and this is not "main"), the value in the
    // parent theme's section of the same name, recursively. "" when none.
    CString GetValue(const CString& strKey, BOOL bDeep) const;
    // The value read as hexadecimal (an optional 0x prefix); 0 when it is not hexadecimal.
    DWORD GetHexValue(const CString& strKey, BOOL bDeep) const;
    // The entries of this section and, with bDeep, those inherited from the parent themes' sections
    // of the same name (nearer entries win), in the order first met.
    std::vector<std::pair<CString, CString>> GetEntries(BOOL bDeep) const;

    // Reads a value as hexadecimal (see GetHexValue).
    static DWORD ParseHex(const CString& strValue);

private:
    CString m_strName;
    CNUVLexoraColorTheme* m_pTheme;  // the owner
    std::vector<std::pair<CString, CString>> m_arEntries;
    std::unordered_map<CString, size_t> m_mapIndex;  // lower-cased key -> entry
};
}
