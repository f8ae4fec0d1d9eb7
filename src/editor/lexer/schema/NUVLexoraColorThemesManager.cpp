/*
 * Keeps loaded themes by lower-cased name, their names in first-load order, and, for each file,
 * the names of the themes loaded from it. A theme text is cut down to the named theme's part
 * before the theme parses it. A file load records its path so that ReloadTheme can build every
 * theme of that file again. A theme that is replaced or removed has its manager pointer cleared,
 * so a caller still holding it gets no parent lookups through this manager.
 */
#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"
#include "framework/base/FileSystem.h"

namespace NUVLexoraLexAnalyser
{
CNUVLexoraColorThemesManager::~CNUVLexoraColorThemesManager()
{
    RemoveAll();
}

// A replacement keeps the name's place and first spelling in m_arNames; only a name not seen
// before is appended.
void CNUVLexoraColorThemesManager::Store(const CString& strName, const CNUVLexoraColorThemePtr& ptrTheme)
{
    const CString strKey = NUVLexLower(strName);
    auto it = m_mapThemes.find(strKey);
    if (it != m_mapThemes.end())
    {
        // The old theme may still be held by a caller; detaching it stops it from looking up
        // parents in a manager that no longer lists it.
        it->second->DetachManager();
        it->second = ptrTheme;
        return;
    }
    m_mapThemes[strKey] = ptrTheme;
    m_arNames.Add(strName);
}

CNUVLexoraColorThemePtr CNUVLexoraColorThemesManager::AddThemeFromFile(const CString& strName, LPCTSTR pszPath)
{
    auto ptrTheme = NUVMakeShared<CNUVLexoraColorTheme>(strName, this);
    // The theme is stored even when the file could not be read; it then simply has no sections.
    ptrTheme->LoadFromFile(pszPath);
    Store(strName, ptrTheme);
    CStringArray& arNames = m_mapPathToNames[NUVFileSystem::GetPathKey(pszPath)];
    // Each name is bound to a path at most once, compared without case, so reloading a file does
    // not add its names again.
    for (int i = 0; i < arNames.GetSize(); i++)
        if (arNames[i].CompareNoCase(strName) == 0)
            return ptrTheme;
    arNames.Add(strName);
    return ptrTheme;
}

CNUVLexoraColorThemePtr CNUVLexoraColorThemesManager::AddThemeFromText(const CString& strName, std::string_view text)
{
    auto ptrTheme = NUVMakeShared<CNUVLexoraColorTheme>(strName, this);
    ptrTheme->LoadFromText(GetThemePart(text, strName));
    Store(strName, ptrTheme);
    return ptrTheme;
}

namespace
{
// The theme name a line marks, or false: "SchemaName = name", also behind a comment's ";".
bool ThemeMarkOf(std::string_view line, CString& strName)
{
    // Example: "  ; SchemaName = Dark " gives "Dark"; "SchemaName =" with nothing after it gives
    // false.
    CString strLine(line);
    strLine.Trim();
    if (strLine.Left(1) == ";")
        strLine = strLine.Mid(1);
    const int nEqual = strLine.Find('=');
    if (nEqual < 0)
        return false;
    CString strKey = strLine.Left(nEqual);
    strKey.Trim();
    if (strKey.CompareNoCase("SchemaName") != 0)
        return false;
    strName = strLine.Mid(nEqual + 1);
    strName.Trim();
    return !strName.IsEmpty();
}
}

std::string_view CNUVLexoraColorThemesManager::GetThemePart(std::string_view text, const CString& strName)
{
    // Example with the text "[main]…SchemaName=A…SchemaName=B…": for "A" the first mark matches
    // and nFrom is 0, so A's part is everything before B's line. For "B", nFrom is the start of
    // B's line and the part runs to the end of the text.
    size_t nFrom = std::string_view::npos;   // start of the named theme's part
    BOOL bFirstMark = TRUE;
    size_t nPos = 0;
    while (nPos < text.size())
    {
        size_t nEnd = text.find_first_of("\r\n", nPos);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        CString strMark;
        if (ThemeMarkOf(text.substr(nPos, nEnd - nPos), strMark))
        {
            if (nFrom != std::string_view::npos)
                return text.substr(nFrom, nPos - nFrom);   // the next theme starts here
            if (strMark.CompareNoCase(strName) == 0)
                nFrom = bFirstMark ? 0 : nPos;   // the first theme owns what stands before its mark
            bFirstMark = FALSE;
        }
        // The whole run of CR and LF characters is skipped, so a CRLF pair and blank lines never
        // count as separate lines.
        nPos = text.find_first_not_of("\r\n", nEnd);
        if (nPos == std::string_view::npos)
            break;
    }
    // When no line names the theme, the whole text is used, so a text holding a single unmarked
    // theme loads completely.
    return nFrom == std::string_view::npos ? text : text.substr(nFrom);
}

CNUVLexoraColorThemePtr CNUVLexoraColorThemesManager::GetTheme(const CString& strName) const
{
    auto it = m_mapThemes.find(NUVLexLower(strName));
    return it == m_mapThemes.end() ? CNUVLexoraColorThemePtr() : it->second;
}

CStringArray CNUVLexoraColorThemesManager::ReloadTheme(LPCTSTR pszPath)
{
    auto it = m_mapPathToNames.find(NUVFileSystem::GetPathKey(pszPath));
    if (it == m_mapPathToNames.end())
        return CStringArray();
    // The names are copied, so the loop walks a fixed list while AddThemeFromFile looks up the
    // same path entry.
    const CStringArray arNames = it->second;
    for (int i = 0; i < arNames.GetSize(); i++)
        AddThemeFromFile(arNames[i], pszPath);
    return arNames;
}

void CNUVLexoraColorThemesManager::RemoveAll()
{
    // Themes still held by callers are detached before the map lets them go.
    for (auto& entry : m_mapThemes)
        entry.second->DetachManager();
    m_mapThemes.clear();
    m_arNames.RemoveAll();
    m_mapPathToNames.clear();
}
}
