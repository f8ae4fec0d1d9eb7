// CNUVIniFileStore: an ini file read into memory and written back whole.
#pragma once

#include <vector>

#include "common/NUVIniStore.h"

// Reads the file on construction (a missing or unreadable file is empty). Changes are kept in
// memory and written by Flush (and by the destructor when there are unwritten changes): the new
// text goes to a temporary file beside the old one, which replaces the old one only when complete.
// Lines that are neither a section header nor "key=value" (comments, blank lines) are kept.
// A line is "key=value" split at the first '='; the key is trimmed, the value kept as it stands.
class CNUVIniFileStore : public INUVIniStore
{
public:
    explicit CNUVIniFileStore(LPCTSTR pszPath);
    ~CNUVIniFileStore() override;
    CNUVIniFileStore(const CNUVIniFileStore&) = delete;
    CNUVIniFileStore& operator=(const CNUVIniFileStore&) = delete;

    BOOL GetValue(LPCTSTR pszSection, LPCTSTR pszKey, CString& strValue) override;
    BOOL SetValue(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszValue) override;
    BOOL DeleteSection(LPCTSTR pszSection) override;
    void GetSectionNames(CStringArray& arNames) override;

    // Writes pending changes; FALSE when the file could not be written (the old one is kept).
    BOOL Flush();
    const CString& GetPath() const { return m_strPath; }
    // The file's text as it would be written.
    CString GetText() const;
    // Replaces the content by parsing a text (as read from a file).
    void SetText(const CString& strText);

private:
    struct Line
    {
        CString strKey;     // empty for a kept line that is not a value
        CString strValue;   // the value, or the whole kept line
        BOOL bValue = FALSE;
    };
    struct Section
    {
        CString strName;
        std::vector<Line> arLines;
    };
    Section* FindSection(LPCTSTR pszSection);

    CString m_strPath;
    std::vector<Line> m_arLeading;   // lines before the first section
    std::vector<Section> m_arSections;
    BOOL m_bDirty = FALSE;
};
