/*
 * Converts property values to and from the text forms that the ini and registry exchanges store.
 * Strings are escaped, blobs become one letter pair per byte, and sizes and rectangles become
 * comma lists. Each Format or Encode function produces text that the matching Parse or Decode
 * function accepts. The parsers reject any text left over instead of reading only a prefix.
 * ParseSize, ParseRect and ParseDouble leave their output unchanged when the text is bad.
 */
#include "common/NUVPropExchangeEncoding.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace NUVPropExchangeEncoding
{
CString EscapeIniString(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); i++)
    {
        const char ch = strText[i];
        switch (ch)
        {
        // Example: "a<tab>b" becomes "a", a backslash, "t" and "b".
        case '\\': strOut += "\\\\"; break;
        case '\n': strOut += "\\n"; break;
        case '\r': strOut += "\\r"; break;
        case '\t': strOut += "\\t"; break;
        default: strOut += ch; break;
        }
    }
    return strOut;
}

CString UnescapeIniString(const CString& strText)
{
    CString strOut;
    const int nLength = strText.GetLength();
    for (int i = 0; i < nLength; i++)
    {
        const char ch = strText[i];
        // A backslash that is the last character has nothing to pair with, so it is copied as it
        // is.
        if (ch != '\\' || i + 1 >= nLength)
        {
            strOut += ch;
            continue;
        }
        const char chNext = strText[i + 1];
        switch (chNext)
        {
        case '\\': strOut += '\\'; break;
        case 'n': strOut += '\n'; break;
        case 'r': strOut += '\r'; break;
        case 't': strOut += '\t'; break;
        // An unknown pair is kept whole, so a backslash followed by q stays as those two
        // characters.
        default:
            strOut += ch;
            strOut += chNext;
            break;
        }
        // Skips the second character of the pair so that it can never start another escape.
        i++;
    }
    return strOut;
}

CString EncodeBlobLetters(const BYTE* pData, size_t nBytes)
{
    std::string str;
    str.reserve(nBytes * 2);
    for (size_t i = 0; i < nBytes; i++)
    {
        // Example: 0xA3 gives 'D' (low nibble 3), then 'K' (high nibble 10).
        str += static_cast<char>('A' + (pData[i] & 0x0F));
        str += static_cast<char>('A' + (pData[i] >> 4));
    }
    return CString(std::move(str));
}

BOOL DecodeBlobLetters(const CString& strText, std::vector<BYTE>& data)
{
    data.clear();
    const int nLength = strText.GetLength();
    if (nLength % 2 != 0)
        return FALSE;
    data.reserve(static_cast<size_t>(nLength / 2));
    for (int i = 0; i < nLength; i += 2)
    {
        // Any character outside 'A'..'P' gives a value outside 0..15, whether char is signed or
        // not.
        const int nLow = strText[i] - 'A';
        const int nHigh = strText[i + 1] - 'A';
        if (nLow < 0 || nLow > 15 || nHigh < 0 || nHigh > 15)
        {
            data.clear();
            return FALSE;
        }
        data.push_back(static_cast<BYTE>(nLow | (nHigh << 4)));
    }
    return TRUE;
}

CString FormatSize(const CSize& sz)
{
    CString str;
    str.Format("%i, %i", static_cast<int>(sz.cx), static_cast<int>(sz.cy));
    return str;
}

CString FormatRect(const CRect& rc)
{
    CString str;
    str.Format("%i, %i, %i, %i", static_cast<int>(rc.left), static_cast<int>(rc.top), static_cast<int>(rc.right),
               static_cast<int>(rc.bottom));
    return str;
}

namespace
{
// Parses nCount integers separated by commas; spaces are allowed around each number.
BOOL ParseInts(const CString& strText, int* arValues, int nCount)
{
    const char* p = strText.GetString();
    for (int i = 0; i < nCount; i++)
    {
        while (*p == ' ' || *p == '\t')
            p++;
        if (i > 0)
        {
            if (*p != ',')
                return FALSE;
            p++;
            while (*p == ' ' || *p == '\t')
                p++;
        }
        // strtoll would skip other whitespace, such as a line feed, before the number; requiring a
        // sign or a digit here limits the separators to the spaces and tabs skipped above.
        if (!(*p == '-' || *p == '+' || (*p >= '0' && *p <= '9')))
            return FALSE;
        // errno is cleared so that an ERANGE left over from an earlier call is not taken for this
        // one.
        errno = 0;
        char* pEnd = nullptr;
        const long long n = std::strtoll(p, &pEnd, 10);
        // Parsing into long long and then checking the bounds rejects values such as 3000000000,
        // which fit a long long but not an int.
        if (pEnd == p || errno == ERANGE || n < INT_MIN || n > INT_MAX)
            return FALSE;
        arValues[i] = static_cast<int>(n);
        p = pEnd;
    }
    while (*p == ' ' || *p == '\t')
        p++;
    // Anything after the last number fails the parse; for example, "1, 2, 3" given to ParseSize
    // fails at the second comma.
    return *p == '\0';
}
}

BOOL ParseSize(const CString& strText, CSize& sz)
{
    int ar[2];
    if (!ParseInts(strText, ar, 2))
        return FALSE;
    sz = CSize(ar[0], ar[1]);
    return TRUE;
}

BOOL ParseRect(const CString& strText, CRect& rc)
{
    int ar[4];
    if (!ParseInts(strText, ar, 4))
        return FALSE;
    rc = CRect(ar[0], ar[1], ar[2], ar[3]);
    return TRUE;
}

BOOL ParseInt(const CString& strText, int& n)
{
    return ParseInts(strText, &n, 1);
}

BOOL ParseDouble(const CString& strText, double& d)
{
    const char* p = strText.GetString();
    while (*p == ' ' || *p == '\t')
        p++;
    if (!*p)
        return FALSE;
    char* pEnd = nullptr;
    // strtod uses the current locale's decimal point, and it also accepts forms such as "inf" and
    // "nan".
    const double dValue = std::strtod(p, &pEnd);
    if (pEnd == p)
        return FALSE;
    while (*pEnd == ' ' || *pEnd == '\t')
        pEnd++;
    if (*pEnd)
        return FALSE;
    d = dValue;
    return TRUE;
}
}
