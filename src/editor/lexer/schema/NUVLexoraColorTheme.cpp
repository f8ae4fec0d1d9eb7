/*
 * Loads a colour theme from INI-style text into sections keyed by their lower-cased names, and
 * finds sections and the parent theme named by main's ParentSchema through the manager. Blank
 * lines and ';' lines are skipped, a "[name]" line opens a section, and "key = value" lines are
 * added to the open section. LoadFromFile reads the file and hands its text to LoadFromText.
 * GetColorInfo and GetParentTheme guard against parent chains that loop.
 */
#include "editor/lexer/schema/NUVLexoraColorTheme.h"

#include <string>

#include "editor/lexer/schema/NUVLexoraColorThemesManager.h"
#include "framework/base/Exceptions.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
BOOL CNUVLexoraColorTheme::LoadFromFile(LPCTSTR pszPath)
{
    // Clearing first means a failed open or read leaves an empty theme that still keeps the path.
    m_mapInfos.clear();
    m_strSourcePath = pszPath;
    std::string strText;
    try
    {
        CFile file;
        if (!pszPath || !file.Open(pszPath, CFile::modeRead | CFile::shareDenyNone | CFile::typeBinary))
            return FALSE;
        if (!NUVLexReadFile(file, c_nMaxThemeBytes, strText))
            return FALSE;
    }
    catch (const CFileException&)
    {
        return FALSE;
    }
    // LoadFromText empties m_strSourcePath, so the path is saved here and put back after it.
    const CString strPath = m_strSourcePath;
    LoadFromText(strText);
    m_strSourcePath = strPath;
    return TRUE;
}

void CNUVLexoraColorTheme::LoadFromText(std::string_view text)
{
    m_mapInfos.clear();
    m_strSourcePath.Empty();
    // Text over the limit leaves the theme empty.
    if (text.size() > c_nMaxThemeBytes)
        return;
    CNUVLexoraColorInfo* pSection = nullptr;  // null before the first header and in a repeated section
    size_t nStart = 0;
    while (nStart < text.size())
    {
        size_t nEnd = text.find('\n', nStart);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        CString strLine(text.substr(nStart, nEnd - nStart));
        nStart = nEnd + 1;
        // Trim also strips the '\r' of CRLF line ends.
        strLine.Trim();
        if (strLine.IsEmpty() || strLine[0] == ';')
            continue;
        // A line without both brackets falls through to the key=value handling.
        if (strLine[0] == '[' && strLine[strLine.GetLength() - 1] == ']')
        {
            CString strName = strLine.Mid(1, strLine.GetLength() - 2);
            strName.Trim();
            const CString strKey = NUVLexLower(strName);
            // A repeated header clears pSection, so its entries are dropped and the first section
            // of that name wins.
            if (m_mapInfos.count(strKey))
            {
                pSection = nullptr;
                continue;
            }
            auto ptrInfo = std::make_unique<CNUVLexoraColorInfo>(strName, this);
            pSection = ptrInfo.get();
            m_mapInfos[strKey] = std::move(ptrInfo);
            continue;
        }
        const int nAssign = strLine.Find('=');
        // nAssign <= 0 skips lines without '=' and lines starting with it. A value may itself
        // contain '=', since the split is at the first one.
        if (!pSection || nAssign <= 0)
            continue;
        CString strKey = strLine.Left(nAssign);
        CString strValue = strLine.Mid(nAssign + 1);
        strKey.Trim();
        strValue.Trim();
        if (!strKey.IsEmpty())
            pSection->AddValue(strKey, strValue);
    }
}

const CNUVLexoraColorInfo* CNUVLexoraColorTheme::GetColorInfo(const CString& strSection, BOOL bDeep) const
{
    const CString strKey = NUVLexLower(strSection);
    const CNUVLexoraColorTheme* pTheme = this;
    // A chain of parents longer than the number of loaded themes must contain a cycle.
    for (int nSteps = 0; pTheme && nSteps <= 256; nSteps++)
    {
        auto it = pTheme->m_mapInfos.find(strKey);
        if (it != pTheme->m_mapInfos.end())
            return it->second.get();
        if (!bDeep)
            break;
        pTheme = pTheme->GetParentTheme();
        if (pTheme == this)
            break;
    }
    return nullptr;
}

CString CNUVLexoraColorTheme::GetParentName() const
{
    const CNUVLexoraColorInfo* pMain = GetColorInfo("main", FALSE);
    return pMain ? pMain->GetValue("ParentSchema", FALSE) : CString();
}

const CNUVLexoraColorTheme* CNUVLexoraColorTheme::GetParentTheme() const
{
    const CString strParent = GetParentName();
    // There is no parent without a manager, without a ParentSchema value, or when that value names
    // this theme, compared case-insensitively.
    if (!m_pManager || strParent.IsEmpty() || strParent.CompareNoCase(m_strName) == 0)
        return nullptr;
    const CNUVLexoraColorThemePtr ptrParent = m_pManager->GetTheme(strParent);
    return ptrParent.Get() == this ? nullptr : ptrParent.Get();
}
}
