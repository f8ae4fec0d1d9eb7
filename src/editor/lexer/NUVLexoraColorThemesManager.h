// The loaded colour themes by name, and the files they came from.
#pragma once

#include <string_view>
#include <unordered_map>

#include "common/NUVSmartPtr.h"
#include "editor/lexer/NUVLexoraColorTheme.h"
#include "framework/base/Collections.h"

namespace NUVLexoraLexAnalyser
{
using CNUVLexoraColorThemePtr = CNUVSmartPtrInternalT<CNUVLexoraColorTheme>;

// Holds the themes of one configuration. Callers serialise access (the configuration manager's lock).
class CNUVLexoraColorThemesManager
{
public:
    CNUVLexoraColorThemesManager() = default;
    ~CNUVLexoraColorThemesManager();
    CNUVLexoraColorThemesManager(const CNUVLexoraColorThemesManager&) = delete;
    CNUVLexoraColorThemesManager& operator=(const CNUVLexoraColorThemesManager&) = delete;

    // Loads a theme from a file and binds the path to it; a theme of the same name is replaced.
    CNUVLexoraColorThemePtr AddThemeFromFile(const CString& strName, LPCTSTR pszPath);
    // Loads a theme from a text; a theme of the same name is replaced.
    CNUVLexoraColorThemePtr AddThemeFromText(const CString& strName, std::string_view text);
    // The theme of that name (any case), or null.
    CNUVLexoraColorThemePtr GetTheme(const CString& strName) const;
    // Loads the theme bound to the path again from it; returns its name, or "" when none is bound.
    CString ReloadTheme(LPCTSTR pszPath);
    void RemoveAll();
    // Theme names in load order.
    const CStringArray& GetThemeNames() const { return m_arNames; }

private:
    void Store(const CString& strName, const CNUVLexoraColorThemePtr& ptrTheme);

    std::unordered_map<CString, CNUVLexoraColorThemePtr> m_mapThemes;  // by lower-cased name
    CStringArray m_arNames;
    std::unordered_map<CString, CString> m_mapPathToName;  // lower-cased path -> theme name
};
}
