/*
 * Keeps an ini file as an ordered list of sections and lines, so that GetText writes back every
 * line it does not understand exactly as it was read. The constructor reads the file through
 * SetText. GetValue, SetValue and DeleteSection work only on the lists in memory, and set m_bDirty
 * when something changes. Flush, or the destructor when m_bDirty is set, writes GetText to a
 * temporary file and moves it over the original. Section and key names compare without regard to
 * case, and the first match wins.
 */
#include "common/NUVIniFileStore.h"

#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"

namespace
{
// An ini file beyond this is not read: settings never come near it.
constexpr uint64_t kMaxIniBytes = 16u * 1024 * 1024;
}

CNUVIniFileStore::CNUVIniFileStore(LPCTSTR pszPath) : m_strPath(pszPath)
{
    CFile file;
    if (m_strPath.IsEmpty() || !file.Open(m_strPath, CFile::modeRead | CFile::shareDenyWrite))
        return;
    try
    {
        const uint64_t nLength = file.GetLength();
        // A file larger than the cap is left unread, so the store starts empty. The cap also keeps
        // the length within the int that the buffer takes.
        if (nLength > kMaxIniBytes)
            return;
        CString strText;
        // The buffer is sized to the file length, then cut back to the bytes actually read, so a
        // short read leaves no stray characters.
        char* p = strText.GetBufferSetLength(static_cast<int>(nLength));
        const UINT nRead = file.Read(p, static_cast<UINT>(nLength));
        strText.ReleaseBuffer(static_cast<int>(nRead));
        SetText(strText);
    }
    catch (const CException&)
    {
        // A read error leaves an empty store rather than anything partly read.
        m_arLeading.clear();
        m_arSections.clear();
    }
}

CNUVIniFileStore::~CNUVIniFileStore()
{
    if (m_bDirty)
        Flush();
}

void CNUVIniFileStore::SetText(const CString& strText)
{
    m_arLeading.clear();
    m_arSections.clear();
    // Splits on '\n' and drops a trailing '\r', so both LF and CRLF files parse. A text without a
    // final newline still gives its last line.
    int nStart = 0;
    const int nLength = strText.GetLength();
    while (nStart < nLength)
    {
        int nEnd = strText.Find('\n', nStart);
        if (nEnd < 0)
            nEnd = nLength;
        CString strLine = strText.Mid(nStart, nEnd - nStart);
        nStart = nEnd + 1;
        if (strLine.Right(1) == "\r")
            strLine = strLine.Left(strLine.GetLength() - 1);
        CString strTrimmed = strLine;
        strTrimmed.Trim();
        // A bracketed line always opens a new section, even when the name appeared before;
        // FindSection then only ever reaches the first one.
        if (strTrimmed.Left(1) == "[" && strTrimmed.Right(1) == "]")
        {
            Section section;
            section.strName = strTrimmed.Mid(1, strTrimmed.GetLength() - 2);
            section.strName.Trim();
            m_arSections.push_back(std::move(section));
            continue;
        }
        Line line;
        const int nEqual = strLine.Find('=');
        // A line that starts with '=' or ';', or has no '=', stays text. For example, "  Size = 10
        // " gives key "Size" and value " 10 ", which is written back as "Size= 10 ".
        if (nEqual > 0 && strTrimmed.Left(1) != ";")
        {
            line.strKey = strLine.Left(nEqual);
            line.strKey.Trim();
            line.strValue = strLine.Mid(nEqual + 1);
            // A key made only of blanks also makes the line kept text.
            line.bValue = !line.strKey.IsEmpty();
        }
        if (!line.bValue)
        {
            line.strKey.Empty();
            // A kept line holds the whole original line in strValue, so GetText writes it back
            // unchanged.
            line.strValue = strLine;
        }
        (m_arSections.empty() ? m_arLeading : m_arSections.back().arLines).push_back(std::move(line));
    }
}

CString CNUVIniFileStore::GetText() const
{
    // Always writes CRLF line ends, puts the leading lines first, and writes section names as they
    // were trimmed on parsing.
    CString strText;
    for (const Line& line : m_arLeading)
        strText += line.strValue + "\r\n";
    for (const Section& section : m_arSections)
    {
        strText += "[" + section.strName + "]\r\n";
        for (const Line& line : section.arLines)
            strText += (line.bValue ? line.strKey + "=" + line.strValue : line.strValue) + "\r\n";
    }
    return strText;
}

CNUVIniFileStore::Section* CNUVIniFileStore::FindSection(LPCTSTR pszSection)
{
    for (Section& section : m_arSections)
    {
        if (section.strName.CompareNoCase(pszSection) == 0)
            return &section;
    }
    return nullptr;
}

BOOL CNUVIniFileStore::GetValue(LPCTSTR pszSection, LPCTSTR pszKey, CString& strValue)
{
    Section* pSection = FindSection(pszSection);
    if (!pSection)
        return FALSE;
    for (const Line& line : pSection->arLines)
    {
        if (line.bValue && line.strKey.CompareNoCase(pszKey) == 0)
        {
            strValue = line.strValue;
            return TRUE;
        }
    }
    return FALSE;
}

BOOL CNUVIniFileStore::SetValue(LPCTSTR pszSection, LPCTSTR pszKey, LPCTSTR pszValue)
{
    // An empty key is refused. A missing section is created only when there is a value to put in
    // it.
    if (!pszSection || !pszKey || !*pszKey)
        return FALSE;
    Section* pSection = FindSection(pszSection);
    if (!pSection)
    {
        // Deleting a key from a section that does not exist counts as done.
        if (!pszValue)
            return TRUE;
        m_arSections.push_back(Section{pszSection, {}});
        pSection = &m_arSections.back();
    }
    for (auto it = pSection->arLines.begin(); it != pSection->arLines.end(); ++it)
    {
        if (!it->bValue || it->strKey.CompareNoCase(pszKey) != 0)
            continue;
        // Erasing makes it invalid, so the loop ends right after. An unchanged value returns
        // without marking the store dirty.
        if (!pszValue)
            pSection->arLines.erase(it);
        else if (it->strValue == pszValue)
            return TRUE;
        else
            it->strValue = pszValue;
        m_bDirty = TRUE;
        return TRUE;
    }
    if (pszValue)
    {
        pSection->arLines.push_back(Line{pszKey, pszValue, TRUE});
        m_bDirty = TRUE;
    }
    return TRUE;
}

BOOL CNUVIniFileStore::DeleteSection(LPCTSTR pszSection)
{
    for (auto it = m_arSections.begin(); it != m_arSections.end(); ++it)
    {
        if (it->strName.CompareNoCase(pszSection) == 0)
        {
            m_arSections.erase(it);
            m_bDirty = TRUE;
            return TRUE;
        }
    }
    // A name that matches no section still gives TRUE, the same as a real deletion.
    return TRUE;
}

void CNUVIniFileStore::GetSectionNames(CStringArray& arNames)
{
    arNames.RemoveAll();
    for (const Section& section : m_arSections)
        arNames.Add(section.strName);
}

BOOL CNUVIniFileStore::Flush()
{
    if (m_strPath.IsEmpty())
        return FALSE;
    // The text goes to the path plus ".new" first, so a failed write never truncates the existing
    // file. The temporary file is removed on either failure.
    const CString strTemp = m_strPath + ".new";
    const CString strText = GetText();
    try
    {
        CFile file(strTemp, CFile::modeCreate | CFile::modeWrite);
        file.Write(strText.GetString(), static_cast<UINT>(strText.GetLength()));
        file.Flush();
        file.Close();
    }
    catch (const CException&)
    {
        NUVFileSystem::RemoveFile(strTemp);
        return FALSE;
    }
    NUVFileSystem::Error error;
    if (!NUVFileSystem::ReplaceByMove(strTemp, m_strPath, error))
    {
        NUVFileSystem::RemoveFile(strTemp);
        return FALSE;
    }
    // Only a completed replace clears the dirty flag, so after a failed Flush the next Flush or
    // the destructor tries again.
    m_bDirty = FALSE;
    return TRUE;
}
