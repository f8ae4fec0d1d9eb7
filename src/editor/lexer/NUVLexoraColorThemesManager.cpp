/*
 * Keeps colour themes by lower-cased name. It also keeps the names in the order they were first
 * stored, and maps lower-cased file paths to theme names so that a changed file can be loaded
 * again. Every add goes through Store, which replaces a theme of the same name in place after
 * detaching the old one. RemoveAll and the destructor detach every theme before dropping it.
 */
#include "editor/lexer/NUVLexoraColorThemesManager.h"
#include "editor/lexer/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
CNUVLexoraColorThemesManager::~CNUVLexoraColorThemesManager()
{
    // Detaches every theme still held, so a theme that a caller keeps after the manager is gone is
    // no longer bound to it.
    RemoveAll();
}

void CNUVLexoraColorThemesManager::Store(const CString& strName, const CNUVLexoraColorThemePtr& ptrTheme)
{
    // Names match in any case: "Dark" and "DARK" share one key.
    const CString strKey = NUVLexLower(strName);
    auto it = m_mapThemes.find(strKey);
    if (it != m_mapThemes.end())
    {
        // The replaced theme is detached before its slot is overwritten.
        it->second->DetachManager();
        it->second = ptrTheme;
        // A replacement keeps the first position and the first spelling in m_arNames: storing
        // "Dark" and then "DARK" leaves the name "Dark".
        return;
    }
    m_mapThemes[strKey] = ptrTheme;
    m_arNames.Add(strName);
}

CNUVLexoraColorThemePtr CNUVLexoraColorThemesManager::AddThemeFromFile(const CString& strName, LPCTSTR pszPath)
{
    auto ptrTheme = NUVMakeShared<CNUVLexoraColorTheme>(strName, this);
    ptrTheme->LoadFromFile(pszPath);
    Store(strName, ptrTheme);
    // Only themes read from files are bound to a path, so ReloadTheme finds no theme loaded from
    // text.
    m_mapPathToName[NUVLexLower(CString(pszPath))] = strName;
    return ptrTheme;
}

CNUVLexoraColorThemePtr CNUVLexoraColorThemesManager::AddThemeFromText(const CString& strName, std::string_view text)
{
    auto ptrTheme = NUVMakeShared<CNUVLexoraColorTheme>(strName, this);
    ptrTheme->LoadFromText(text);
    Store(strName, ptrTheme);
    return ptrTheme;
}

CNUVLexoraColorThemePtr CNUVLexoraColorThemesManager::GetTheme(const CString& strName) const
{
    auto it = m_mapThemes.find(NUVLexLower(strName));
    return it == m_mapThemes.end() ? CNUVLexoraColorThemePtr() : it->second;
}

CString CNUVLexoraColorThemesManager::ReloadTheme(LPCTSTR pszPath)
{
    auto it = m_mapPathToName.find(NUVLexLower(CString(pszPath)));
    if (it == m_mapPathToName.end())
        return CString();
    const CString strName = it->second;
    // Goes through Store, so the new theme replaces the old one under the same name and the path
    // binding is written again.
    AddThemeFromFile(strName, pszPath);
    return strName;
}

void CNUVLexoraColorThemesManager::RemoveAll()
{
    // Themes are detached before the maps release their references.
    for (auto& entry : m_mapThemes)
        entry.second->DetachManager();
    m_mapThemes.clear();
    m_arNames.RemoveAll();
    m_mapPathToName.clear();
}
}
