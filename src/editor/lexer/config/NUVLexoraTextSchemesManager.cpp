/*
 * Keeps text schemes by name. LoadFromFile and LoadFromText build a scheme from class
 * descriptions, and Add stores it under its lowercased name together with its configuration entry.
 * m_mapSchemes gives lookups that ignore case, m_arNames keeps names in first-added order for
 * GetSchemaForExt, and m_arEntries holds one entry per name. RemoveAll clears all three together.
 * ApplyTheme swaps each stored scheme for a coloured clone.
 */
#include "editor/lexer/config/NUVLexoraTextSchemesManager.h"

#include "editor/lexer/schema/NUVLexoraLexCfgFileReader.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"
#include "framework/base/Exceptions.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
CNUVLexoraLexTextSchemaPtr Build(const CString& strName, const CNUVLexoraLexClassInfoArray& arInfos)
{
    // An empty class array still yields a built, named scheme.
    auto ptrSchema = NUVMakeShared<CNUVLexoraLexTextSchema>(strName);
    ptrSchema->LoadClasses(arInfos);
    ptrSchema->Build();
    return ptrSchema;
}
}

CNUVLexoraLexTextSchemaPtr CNUVLexoraTextSchemesManager::LoadFromFile(const CString& strName, LPCTSTR pszPath)
{
    // A reader of its own: a missing file leaves it empty instead of with the last scheme read.
    CNUVLexoraLexCfgFileReader reader;
    CNUVLexoraLexClassInfoArray arInfos;
    try
    {
        // When reading fails or throws, arInfos stays empty and a scheme with no classes is
        // returned, never null.
        if (reader.ReadSchemeFile(pszPath, /*bCache=*/FALSE))
            arInfos = reader.GetClassDescriptions();
    }
    catch (const CException&)
    {
        arInfos.RemoveAll();
    }
    return Build(strName, arInfos);
}

CNUVLexoraLexTextSchemaPtr CNUVLexoraTextSchemesManager::LoadFromText(const CString& strName, std::string_view text)
{
    return Build(strName, CNUVLexoraLexCfgFileReader::Parse(text));
}

void CNUVLexoraTextSchemesManager::Add(const NUV_EDIT_SCHEMAFILEINFO& info, const CNUVLexoraLexTextSchemaPtr& ptrSchema)
{
    // The lowercased key makes "CPP" and "cpp" share one slot. m_arNames keeps the spelling and
    // position of the first Add, and an existing entry is overwritten where it stands.
    const CString strKey = NUVLexLower(info.csName);
    if (m_mapSchemes.find(strKey) == m_mapSchemes.end())
        m_arNames.Add(info.csName);
    m_mapSchemes[strKey] = ptrSchema;
    for (NUV_EDIT_SCHEMAFILEINFO& entry : m_arEntries)
    {
        if (entry.csName.CompareNoCase(info.csName) == 0)
        {
            entry = info;
            return;
        }
    }
    m_arEntries.push_back(info);
}

BOOL CNUVLexoraTextSchemesManager::Replace(const CString& strName, const CNUVLexoraLexTextSchemaPtr& ptrSchema)
{
    // Only names already added can be replaced. An unknown name gives FALSE and adds nothing, and
    // entries and names are left unchanged.
    auto it = m_mapSchemes.find(NUVLexLower(strName));
    if (it == m_mapSchemes.end())
        return FALSE;
    it->second = ptrSchema;
    return TRUE;
}

void CNUVLexoraTextSchemesManager::RemoveAll()
{
    m_mapSchemes.clear();
    m_arEntries.clear();
    m_arNames.RemoveAll();
}

CNUVLexoraLexTextSchemaPtr CNUVLexoraTextSchemesManager::GetSchema(const CString& strName) const
{
    auto it = m_mapSchemes.find(NUVLexLower(strName));
    return it == m_mapSchemes.end() ? CNUVLexoraLexTextSchemaPtr() : it->second;
}

CNUVLexoraLexTextSchemaPtr CNUVLexoraTextSchemesManager::GetSchemaForExt(const CString& strExt) const
{
    // Walks names in first-added order, so the earliest scheme that claims the extension wins.
    for (int i = 0; i < m_arNames.GetSize(); i++)
    {
        CNUVLexoraLexTextSchemaPtr ptrSchema = GetSchema(m_arNames[i]);
        if (ptrSchema && ptrSchema->FindFileClass(strExt, TRUE))
            return ptrSchema;
    }
    return nullptr;
}

void CNUVLexoraTextSchemesManager::ApplyTheme(const CNUVLexoraColorTheme* pTheme)
{
    // Templates handed out are never changed (others may be copying them): each is replaced by a
    // coloured copy.
    for (auto& entry : m_mapSchemes)
    {
        // Pointers handed out earlier keep the uncoloured scheme; only the map holds the coloured
        // copy.
        CNUVLexoraLexTextSchemaPtr ptrCopy = entry.second->Clone();
        ptrCopy->ApplyTheme(pTheme);
        entry.second = ptrCopy;
    }
}
}
