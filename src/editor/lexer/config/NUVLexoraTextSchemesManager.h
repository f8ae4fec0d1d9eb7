// CNUVLexoraTextSchemesManager: the template text schemas of one configuration, by name and in load order.
#pragma once

#include <unordered_map>

#include "editor/lexer/parse/NUVLexoraLexTextSchema.h"
#include "editor/lexer/config/NUVLexoraSchemaFileInfo.h"
#include "framework/base/Collections.h"
#include "framework/base/CriticalSection.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraColorTheme;

// Holds the schemes of the configuration manager. Callers serialise access with the manager's lock;
// the manager's own lock (GetLock) is held while a scheme is read.
class CNUVLexoraTextSchemesManager
{
public:
    CNUVLexoraTextSchemesManager() = default;
    CNUVLexoraTextSchemesManager(const CNUVLexoraTextSchemesManager&) = delete;
    CNUVLexoraTextSchemesManager& operator=(const CNUVLexoraTextSchemesManager&) = delete;

    // Builds a template named strName from a scheme file. A file that cannot be read gives a template
    // without classes (never the classes of an earlier read).
    static CNUVLexoraLexTextSchemaPtr LoadFromFile(const CString& strName, LPCTSTR pszPath);
    // Builds a template named strName from a scheme text.
    static CNUVLexoraLexTextSchemaPtr LoadFromText(const CString& strName, std::string_view text);

    // Stores a template under the entry's name (any case), replacing one of that name; the entry
    // and the name are recorded once, in load order.
    void Add(const NUV_EDIT_SCHEMAFILEINFO& info, const CNUVLexoraLexTextSchemaPtr& ptrSchema);
    // Replaces the template of a known name; FALSE (nothing stored) for an unknown name.
    BOOL Replace(const CString& strName, const CNUVLexoraLexTextSchemaPtr& ptrSchema);
    void RemoveAll();

    CNUVLexoraLexTextSchemaPtr GetSchema(const CString& strName) const;
    // The first template in load order one of whose file classes accepts the extension (with its
    // dot), or null.
    CNUVLexoraLexTextSchemaPtr GetSchemaForExt(const CString& strExt) const;
    const CNUVLexoraSchemaFileInfoList& GetEntries() const { return m_arEntries; }
    const CStringArray& GetNames() const { return m_arNames; }
    // Replaces every template by a copy coloured by the theme (null: the schemes' own colours).
    void ApplyTheme(const CNUVLexoraColorTheme* pTheme);

    CCriticalSection& GetLock() { return m_lockRead; }

private:
    CNUVLexoraSchemaFileInfoList m_arEntries;
    CStringArray m_arNames;   // in load order, each once
    std::unordered_map<CString, CNUVLexoraLexTextSchemaPtr> m_mapSchemes;   // by lower-cased name
    CCriticalSection m_lockRead;
};
}
