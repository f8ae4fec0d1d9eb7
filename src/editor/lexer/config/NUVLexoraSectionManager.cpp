/*
 * Splits configuration text into lines and turns the lines of one named section into scheme or
 * theme entries. ForEachLine hands each line to a callback that can end the walk early.
 * ReadIniSection and ReadMemorySection both stop at the first header after their section, so only
 * one section is ever read. ReadFileSection loads a file no larger than c_nMaxConfigBytes and
 * passes its text and folder to ReadIniSection, which resolves relative paths with
 * WithFinalSeparator and IsAbsolutePath.
 */
#include "editor/lexer/config/NUVLexoraSectionManager.h"

#include <algorithm>

#include "framework/base/Exceptions.h"
#include "framework/base/File.h"
#include "framework/base/FileSystem.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// Calls fn for each line of the text (without its line end).
template <class Fn>
void ForEachLine(std::string_view text, Fn fn)
{
    size_t nPos = 0;
    while (nPos < text.size())
    {
        // "\r\n", "\n" and a lone "\r" all end a line. A CRLF pair is skipped as one end below, so
        // "a\r\nb" gives "a" and "b" with no empty line between them, and "a\n" gives only "a".
        size_t nEnd = text.find_first_of("\r\n", nPos);
        if (nEnd == std::string_view::npos)
            nEnd = text.size();
        // A false return from fn ends the walk at once.
        if (!fn(text.substr(nPos, nEnd - nPos)))
            return;
        nPos = nEnd;
        if (nPos < text.size() && text[nPos] == '\r')
            nPos++;
        if (nPos < text.size() && text[nPos] == '\n')
            nPos++;
    }
}

CString Trimmed(std::string_view sv)
{
    CString str(sv);
    str.Trim();
    return str;
}

// The name inside "[name]" (trimmed), or false when the line is no section header.
bool SectionName(std::string_view line, CString& strName)
{
    const CString strLine = Trimmed(line);
    // A header needs "[" first after trimming and a "]" somewhere. "[Schemes" is no header, and in
    // "[ Themes ]x" the name is "Themes", with the text after "]" ignored.
    if (strLine.GetLength() < 2 || strLine[0] != '[')
        return false;
    const int nClose = strLine.Find(']');
    if (nClose < 0)
        return false;
    strName = strLine.Mid(1, nClose - 1);
    strName.Trim();
    return true;
}
}

CString CNUVLexoraSectionManager::GetFolderOf(LPCTSTR pszPath)
{
    const CString strPath(pszPath);
    // Either separator counts and the later one wins, so "C:\cfg/x.ini" gives "C:\cfg/".
    const int nSlash = std::max(strPath.ReverseFind('\\'), strPath.ReverseFind('/'));
    return nSlash >= 0 ? strPath.Left(nSlash + 1) : CString();
}

CString CNUVLexoraSectionManager::WithFinalSeparator(LPCTSTR pszFolder)
{
    CString strFolder(pszFolder);
    if (strFolder.IsEmpty() || strFolder.Right(1) == "\\" || strFolder.Right(1) == "/")
        return strFolder;
    // A folder that uses only "/" gets "/", so "a/b" becomes "a/b/". A folder with backslashes or
    // no separator gets a backslash, so "a" becomes "a\".
    strFolder += (strFolder.Find('/') >= 0 && strFolder.Find('\\') < 0) ? '/' : '\\';
    return strFolder;
}

BOOL CNUVLexoraSectionManager::IsAbsolutePath(LPCTSTR pszPath)
{
    const CString strPath(pszPath);
    // A leading separator, or a colon as the second character, counts as absolute, so "/etc", "\x"
    // and "C:x" all do.
    return strPath.Left(1) == "\\" || strPath.Left(1) == "/" || (strPath.GetLength() >= 2 && strPath[1] == ':');
}

CNUVLexoraSchemaFileInfoList CNUVLexoraSectionManager::ReadIniSection(std::string_view text, LPCTSTR pszSection,
                                                                     LPCTSTR pszBaseFolder)
{
    CNUVLexoraSchemaFileInfoList list;
    const CString strBase = WithFinalSeparator(pszBaseFolder);
    bool bInSection = false;
    bool bSeen = false;
    ForEachLine(text, [&](std::string_view line) {
        CString strName;
        if (SectionName(line, strName))
        {
            if (bInSection)
                return false;   // the first section of that name is the one read
            // Only a header equal to pszSection, ignoring case, enters the section. Lines under
            // any other header are skipped one by one.
            bInSection = !bSeen && strName.CompareNoCase(pszSection) == 0;
            bSeen = bSeen || bInSection;
            return true;
        }
        if (!bInSection)
            return true;
        const size_t nEqual = line.find('=');
        // The name is the text before "=", or the whole line when there is none. Lines with no
        // "=", an empty name, or a leading ";" are skipped, so "; a = b" is a comment.
        const CString strFirst = Trimmed(line.substr(0, nEqual == std::string_view::npos ? line.size() : nEqual));
        if (nEqual == std::string_view::npos || strFirst.IsEmpty() || strFirst[0] == ';')
            return true;
        NUV_EDIT_SCHEMAFILEINFO info;
        info.csName = strFirst;
        std::string_view value = line.substr(nEqual + 1);
        // The first ";" of the value splits off the description: "C = c.scm ; C files" gives value
        // "c.scm" and description "C files".
        const size_t nSemicolon = value.find(';');
        if (nSemicolon != std::string_view::npos)
        {
            info.csDesc = Trimmed(value.substr(nSemicolon + 1));
            value = value.substr(0, nSemicolon);
        }
        info.csValue = Trimmed(value);
        // An empty value stays empty. A relative value gets the base: with base "D:\cfg", "c.scm"
        // becomes "D:\cfg\c.scm".
        if (!info.csValue.IsEmpty() && !IsAbsolutePath(info.csValue))
            info.csValue = strBase + info.csValue;
        list.push_back(info);
        return true;
    });
    return list;
}

CNUVLexoraSchemaFileInfoList CNUVLexoraSectionManager::ReadFileSection(LPCTSTR pszConfigFile, LPCTSTR pszSection)
{
    std::string strText;
    try
    {
        // Errors from opening or reading reach the catch below and give an empty list.
        CFile file(pszConfigFile, CFile::modeRead | CFile::shareDenyNone);
        const uint64_t nLength = file.GetLength();
        if (nLength > c_nMaxConfigBytes)
            return CNUVLexoraSchemaFileInfoList();
        strText.resize(static_cast<size_t>(nLength));
        // Read may return fewer bytes than the length, and the second resize keeps only those. The
        // UINT cast holds because of the size limit above.
        strText.resize(file.Read(strText.data(), static_cast<UINT>(strText.size())));
    }
    catch (const CException&)
    {
        return CNUVLexoraSchemaFileInfoList();
    }
    return ReadIniSection(strText, pszSection, GetFolderOf(pszConfigFile));
}

BOOL CNUVLexoraSectionManager::IsTooLarge(LPCTSTR pszConfigFile)
{
    NUV_FILESTATUS status;
    // A missing file gives FALSE, because GetStatus fails.
    return NUVFileSystem::GetStatus(pszConfigFile, status) && status.nSize > c_nMaxConfigBytes;
}

CNUVLexoraSchemaFileInfoList CNUVLexoraSectionManager::ReadMemorySection(std::string_view text, LPCTSTR pszSection)
{
    CNUVLexoraSchemaFileInfoList list;
    bool bInSection = false;
    ForEachLine(text, [&](std::string_view line) {
        // Here a header must start in column one. An indented "[x]" is taken as a name.
        if (!line.empty() && line[0] == '[')
        {
            CString strName;
            if (bInSection)
                return false;
            // A "[" line that is no valid header, such as "[abc", still ends a section that was
            // being read, or leaves the walk outside any section.
            bInSection = SectionName(line, strName) && strName.CompareNoCase(pszSection) == 0;
            return true;
        }
        const CString strName = Trimmed(line);
        if (bInSection && !strName.IsEmpty())
        {
            NUV_EDIT_SCHEMAFILEINFO info;
            info.csName = strName;
            list.push_back(info);
        }
        return true;
    });
    return list;
}
}
