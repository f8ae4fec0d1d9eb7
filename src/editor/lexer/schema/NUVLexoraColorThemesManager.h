// The loaded colour themes by name, and the files they came from.
#pragma once

#include <string_view>
#include <unordered_map>

#include "common/NUVSmartPtr.h"
#include "editor/lexer/schema/NUVLexoraColorTheme.h"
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
    // Several themes may be bound to one file.
    CNUVLexoraColorThemePtr AddThemeFromFile(const CString& strName, LPCTSTR pszPath);
    // Loads a theme from a text; a theme of the same name is replaced. A text that holds several
    // themes, each marked by a line "SchemaName=name" (or the comment "; SchemaName=name"), gives the
    // theme only its own part (GetThemePart).
    CNUVLexoraColorThemePtr AddThemeFromText(const CString& strName, std::string_view text);
    // The theme of that name (any case), or null.
    CNUVLexoraColorThemePtr GetTheme(const CString& strName) const;
    // Loads every theme bound to the path again from it; returns their names in load order (none
    // when no theme is bound to it). Paths are compared as the file system compares them.
    CStringArray ReloadTheme(LPCTSTR pszPath);
    void RemoveAll();
    // Theme names in load order.
    const CStringArray& GetThemeNames() const { return m_arNames; }

    // The part of a theme text that belongs to the named theme: from its "SchemaName" line (for the
    // first theme, from the start of the text) to the next theme's line. The whole text when no line
    // names the theme.
    static std::string_view GetThemePart(std::string_view text, const CString& strName);

private:
    void Store(const CString& strName, const CNUVLexoraColorThemePtr& ptrTheme);

    std::unordered_map<CString, CNUVLexoraColorThemePtr> m_mapThemes;  // by lower-cased name
    CStringArray m_arNames;
    std::unordered_map<CString, CStringArray> m_mapPathToNames;  // path key -> names of the themes read from it
};
}
