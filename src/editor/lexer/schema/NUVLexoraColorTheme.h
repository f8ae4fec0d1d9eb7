// A colour theme: colours and font flags by class name, with a parent theme for what it leaves unset.
#pragma once

#include <memory>
#include <string_view>
#include <unordered_map>

#include "editor/lexer/schema/NUVLexoraColorInfo.h"
#include "framework/base/CmdTarget.h"
#include "framework/base/File.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraColorThemesManager;

// The sections of one theme text or file, in ini form: "[section]" headers, key = value lines,
// comment lines starting with ';'. Section and key names are compared without regard to case; when
// a section or a key occurs twice, the first occurrence wins. Reference counted; the themes manager
// is only looked at for parent themes.
class CNUVLexoraColorTheme : public CCmdTarget
{
public:
    // Theme texts and files larger than this are not read.
    static constexpr uint64_t c_nMaxThemeBytes = 16u * 1024u * 1024u;

    CNUVLexoraColorTheme(const CString& strName, CNUVLexoraColorThemesManager* pManager)
        : m_strName(strName), m_pManager(pManager) {}

    // Reads the sections from a file; a missing or unreadable file gives a theme without sections.
    // Returns FALSE when the file could not be read.
    virtual BOOL LoadFromFile(LPCTSTR pszPath);
    // Reads the sections from a text.
    virtual void LoadFromText(std::string_view text);

    const CString& GetName() const { return m_strName; }
    // The path given to LoadFromFile, or "" for a text.
    const CString& GetSourcePath() const { return m_strSourcePath; }
    // The section of that name; when absent and bDeep, the parent theme's, recursively (a parent
    // named like this theme is not followed). Null when none.
    const CNUVLexoraColorInfo* GetColorInfo(const CString& strSection, BOOL bDeep) const;
    // The value of "ParentSchema" in section "main".
    CString GetParentName() const;
    // The parent theme, or null (none named, not loaded, or this theme itself).
    const CNUVLexoraColorTheme* GetParentTheme() const;
    int GetSectionCount() const { return static_cast<int>(m_mapInfos.size()); }

    // The manager is gone; parents are no longer looked up.
    void DetachManager() { m_pManager = nullptr; }

protected:
    ~CNUVLexoraColorTheme() override = default;

private:
    CString m_strName;
    CString m_strSourcePath;
    CNUVLexoraColorThemesManager* m_pManager;  // not owned; cleared by the manager when it goes
    std::unordered_map<CString, std::unique_ptr<CNUVLexoraColorInfo>> m_mapInfos;  // by lower-cased name
};
}
