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
