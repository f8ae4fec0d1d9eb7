// Small text helpers shared by the lexer's readers: case, trimming, hexadecimal digits, whole files.
#pragma once

#include <string>

#include "framework/base/File.h"

namespace NUVLexoraLexAnalyser
{
inline CString NUVLexLower(const CString& str)
{
    CString strLower(str);
    strLower.MakeLower();
    return strLower;
}

inline CString NUVLexTrimmed(const CString& str)
{
    CString strTrimmed(str);
    strTrimmed.Trim();
    return strTrimmed;
}

inline BOOL NUVLexStartsWithNoCase(const CString& str, const CString& strPrefix)
{
    return str.GetLength() >= strPrefix.GetLength() && str.Left(strPrefix.GetLength()).CompareNoCase(strPrefix) == 0;
}

// TRUE when str, trimmed of blanks, equals the lower-case ASCII keyword without regard to case.
inline BOOL NUVLexIsKeyword(const CString& str, const char* pszLowerKeyword)
{
    const std::string& s = str.Str();
    size_t nFirst = 0;
    size_t nEnd = s.size();
    while (nFirst < nEnd && (s[nFirst] == ' ' || s[nFirst] == '\t'))
        nFirst++;
    while (nEnd > nFirst && (s[nEnd - 1] == ' ' || s[nEnd - 1] == '\t'))
        nEnd--;
    size_t i = 0;
    for (; pszLowerKeyword[i]; i++)
    {
        if (nFirst + i >= nEnd)
            return FALSE;
        char ch = s[nFirst + i];
        if (ch >= 'A' && ch <= 'Z')
            ch = static_cast<char>(ch + ('a' - 'A'));
        if (ch != pszLowerKeyword[i])
            return FALSE;
    }
    return nFirst + i == nEnd;
}

// The value of a hexadecimal digit, or -1.
inline int NUVLexHexDigit(char ch)
{
    if (ch >= '0' && ch <= '9')
        return ch - '0';
    if (ch >= 'a' && ch <= 'f')
        return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F')
        return ch - 'A' + 10;
    return -1;
}

// Reads an open file from its position to its end into strText, which then ends before the first
// NUL. FALSE, reading nothing, when more than nMaxBytes remain. Throws CFileException.
BOOL NUVLexReadFile(CFile& file, uint64_t nMaxBytes, std::string& strText);
}
