/*
 * Implements CString over a std::string of bytes. Searches step by characters using the active
 * code page's lead-byte test, so they never split a double-byte character. Case changes go through
 * the code page. String resources come from a loader installed in an atomic pointer.
 */
#include "framework/base/String.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "framework/base/CodePage.h"

namespace
{
// Null until AfxSetStringLoader installs one; LoadString then fails.
std::atomic<NUVStringLoader> g_pfnStringLoader{nullptr};

// Only the six ASCII white-space bytes, independent of locale; bytes above 0x7F are never trimmed.
bool IsWhite(char ch)
{
    return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}
}

char CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetLength())
        return 0;
    return m_str[static_cast<size_t>(nIndex)];
}

void CString::SetAt(int nIndex, char ch)
{
    if (nIndex >= 0 && nIndex < GetLength())
        m_str[static_cast<size_t>(nIndex)] = ch;
}

CString& CString::operator=(const char* psz)
{
    // The range test includes m_str's closing NUL; such a pointer is copied to a separate string
    // before m_str changes.
    if (!psz)
        m_str.clear();
    else if (psz >= m_str.data() && psz <= m_str.data() + m_str.size())
        m_str = std::string(psz);   // a pointer into this string
    else
        m_str = psz;
    return *this;
}

CString& CString::operator=(char ch)
{
    m_str.assign(1, ch);
    return *this;
}

int CString::Compare(const char* psz) const
{
    // Null compares as empty; strcmp's result is reduced to -1, 0 or 1.
    const int n = std::strcmp(m_str.c_str(), psz ? psz : "");
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

int CString::CompareNoCase(const char* psz) const
{
    std::string a = m_str;
    std::string b = psz ? psz : "";
    const INUVCodePage& cp = AfxGetCodePage();
    cp.MakeLower(a.data(), a.size());
    cp.MakeLower(b.data(), b.size());
    const int n = std::strcmp(a.c_str(), b.c_str());
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

CString CString::Mid(int nFirst) const
{
    return Mid(nFirst, GetLength());
}

CString CString::Mid(int nFirst, int nCount) const
{
    // Example on "abcdef": Mid(4, 10) trims the count to 2 and gives "ef"; Mid(-2, 3) starts at 0
    // and gives "abc".
    nFirst = std::max(nFirst, 0);
    if (nFirst >= GetLength() || nCount <= 0)
        return CString();
    nCount = std::min(nCount, GetLength() - nFirst);
    return CString(m_str.substr(static_cast<size_t>(nFirst), static_cast<size_t>(nCount)));
}

CString CString::Left(int nCount) const
{
    return Mid(0, nCount);
}

CString CString::Right(int nCount) const
{
    // Example: Right(4) on "abcdef" is Mid(2, 4), "cdef"; counts above the length give the whole
    // string, and negative counts give nothing.
    nCount = std::clamp(nCount, 0, GetLength());
    return Mid(GetLength() - nCount, nCount);
}

CString CString::SpanIncluding(const char* pszCharSet) const
{
    // With a null or empty set nothing is included, so the result is empty; npos takes the whole
    // string.
    const size_t n = m_str.find_first_not_of(pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

CString CString::SpanExcluding(const char* pszCharSet) const
{
    const size_t n = m_str.find_first_of(pszCharSet ? pszCharSet : "");
    return CString(m_str.substr(0, n));
}

int CString::Find(char ch, int nStart) const
{
    const char sz[2] = {ch, 0};
    return Find(sz, nStart);
}

int CString::Find(const char* pszSub, int nStart) const
{
    if (!pszSub || nStart < 0 || nStart > GetLength())
        return -1;
    const INUVCodePage& cp = AfxGetCodePage();
    const size_t nSub = std::strlen(pszSub);
    // Walk by characters from the start so that a match never begins on a trail byte.
    size_t i = 0;
    // If nStart lands on a trail byte the walk steps past it: with a lead byte at 0, a trail byte
    // at 1 and nStart 1, i becomes 2.
    while (i < static_cast<size_t>(nStart))
        i += (i + 1 < m_str.size() && cp.IsLeadByte(static_cast<BYTE>(m_str[i]))) ? 2 : 1;
    while (i + nSub <= m_str.size())
    {
        if (m_str.compare(i, nSub, pszSub) == 0)
            return static_cast<int>(i);
        i += (i + 1 < m_str.size() && cp.IsLeadByte(static_cast<BYTE>(m_str[i]))) ? 2 : 1;
    }
    return -1;
}

int CString::ReverseFind(char ch) const
{
    const INUVCodePage& cp = AfxGetCodePage();
    int nFound = -1;
    // Scans forward and keeps the last hit, since walking backwards cannot tell lead bytes from
    // trail bytes; trail bytes are never tested.
    for (size_t i = 0; i < m_str.size();)
    {
        if (m_str[i] == ch)
            nFound = static_cast<int>(i);
        i += (i + 1 < m_str.size() && cp.IsLeadByte(static_cast<BYTE>(m_str[i]))) ? 2 : 1;
    }
    return nFound;
}

int CString::FindOneOf(const char* pszCharSet) const
{
    if (!pszCharSet)
        return -1;
    const INUVCodePage& cp = AfxGetCodePage();
    for (size_t i = 0; i < m_str.size();)
    {
        // strchr finds the set's terminator when given a NUL byte, so the second test keeps
        // embedded NULs from matching.
        if (std::strchr(pszCharSet, m_str[i]) && m_str[i] != 0)
            return static_cast<int>(i);
        i += (i + 1 < m_str.size() && cp.IsLeadByte(static_cast<BYTE>(m_str[i]))) ? 2 : 1;
    }
    return -1;
}

CString& CString::MakeUpper()
{
    AfxGetCodePage().MakeUpper(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeLower()
{
    AfxGetCodePage().MakeLower(m_str.data(), m_str.size());
    return *this;
}

CString& CString::MakeReverse()
{
    std::reverse(m_str.begin(), m_str.end());
    return *this;
}

CString& CString::TrimLeft()
{
    size_t n = 0;
    while (n < m_str.size() && IsWhite(m_str[n]))
        n++;
    m_str.erase(0, n);
    return *this;
}

CString& CString::TrimRight()
{
    size_t n = m_str.size();
    while (n > 0 && IsWhite(m_str[n - 1]))
        n--;
    m_str.resize(n);
    return *this;
}

CString& CString::TrimLeft(const char* pszChars)
{
    const size_t n = m_str.find_first_not_of(pszChars ? pszChars : "");
    // npos means every byte is in the set, so all are erased; a null set trims nothing.
    m_str.erase(0, n == std::string::npos ? m_str.size() : n);
    return *this;
}

CString& CString::TrimRight(const char* pszChars)
{
    const size_t n = m_str.find_last_not_of(pszChars ? pszChars : "");
    // n + 1 keeps the last byte outside the set; npos empties the string.
    m_str.resize(n == std::string::npos ? 0 : n + 1);
    return *this;
}

int CString::Replace(const char* pszOld, const char* pszNew)
{
    // An empty pattern would match at every position, so it replaces nothing.
    if (!pszOld || !*pszOld)
        return 0;
    const std::string strNew = pszNew ? pszNew : "";
    const size_t nOld = std::strlen(pszOld);
    int nCount = 0;
    std::string out;
    size_t nPos = 0;
    // Matches come from Find, so they are multi-byte aware and never overlap, and inserted text is
    // never searched. Example: "aaa" with "aa" to "b" gives "ba" and a count of 1.
    for (int nFound = Find(pszOld, 0); nFound >= 0; nFound = Find(pszOld, static_cast<int>(nPos)))
    {
        out.append(m_str, nPos, static_cast<size_t>(nFound) - nPos);
        out += strNew;
        nPos = static_cast<size_t>(nFound) + nOld;
        nCount++;
    }
    if (nCount)
    {
        out.append(m_str, nPos, std::string::npos);
        m_str = std::move(out);
    }
    return nCount;
}

int CString::Replace(char chOld, char chNew)
{
    int nCount = 0;
    for (char& ch : m_str)
    {
        if (ch == chOld)
        {
            ch = chNew;
            nCount++;
        }
    }
    return nCount;
}

int CString::Remove(char ch)
{
    const size_t nBefore = m_str.size();
    m_str.erase(std::remove(m_str.begin(), m_str.end(), ch), m_str.end());
    return static_cast<int>(nBefore - m_str.size());
}

int CString::Insert(int nIndex, char ch)
{
    const char sz[2] = {ch, 0};
    return Insert(nIndex, sz);
}

int CString::Insert(int nIndex, const char* psz)
{
    // Example: Insert(10, "x") on "abc" appends, giving "abcx" and returning 4.
    nIndex = std::clamp(nIndex, 0, GetLength());
    if (psz)
        m_str.insert(static_cast<size_t>(nIndex), psz);
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    if (nIndex >= 0 && nIndex < GetLength() && nCount > 0)
        m_str.erase(static_cast<size_t>(nIndex), static_cast<size_t>(nCount));
    return GetLength();
}

CString CString::Tokenize(const char* pszTokens, int& nStart) const
{
    if (nStart < 0 || !pszTokens)
    {
        nStart = -1;
        return CString();
    }
    // Leading delimiters are skipped. Example: "a,,b" with "," from 0 gives "a" and nStart 2, then
    // "b" and nStart 5, then -1.
    size_t nFrom = m_str.find_first_not_of(pszTokens, static_cast<size_t>(nStart));
    if (nFrom == std::string::npos)
    {
        nStart = -1;
        return CString();
    }
    size_t nTo = m_str.find_first_of(pszTokens, nFrom);
    if (nTo == std::string::npos)
        nTo = m_str.size();
    nStart = static_cast<int>(nTo) + 1;
    return CString(m_str.substr(nFrom, nTo - nFrom));
}

void CString::FormatV(const char* pszFormat, va_list args)
{
    va_list copy;
    // The first pass only measures, and a va_list cannot be read twice, so that pass runs on a
    // copy.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, pszFormat, copy);
    va_end(copy);
    // Zero covers empty output, and a negative result covers a formatting error; both leave the
    // string empty.
    if (n <= 0)
    {
        m_str.clear();
        return;
    }
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::vsnprintf(out.data(), out.size(), pszFormat, args);
    out.resize(static_cast<size_t>(n));
    m_str = std::move(out);
}

void CString::Format(const char* pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::AppendFormat(const char* pszFormat, ...)
{
    CString strMore;
    va_list args;
    va_start(args, pszFormat);
    // Formatting into a temporary keeps this string unchanged while an argument may still point
    // into it.
    strMore.FormatV(pszFormat, args);
    va_end(args);
    m_str += strMore.m_str;
}

char* CString::GetBuffer(int nMinLength)
{
    // Only grows, never shrinks; new bytes are NULs, and std::string keeps a NUL after the last
    // byte.
    if (nMinLength > GetLength())
        m_str.resize(static_cast<size_t>(nMinLength));
    return m_str.data();
}

char* CString::GetBufferSetLength(int nLength)
{
    m_str.resize(static_cast<size_t>(std::max(nLength, 0)));
    return m_str.data();
}

void CString::ReleaseBuffer(int nNewLength)
{
    if (nNewLength < 0)
        nNewLength = static_cast<int>(std::strlen(m_str.c_str()));
    // The min keeps a length larger than the buffer from growing the string.
    m_str.resize(static_cast<size_t>(std::min(nNewLength, GetLength())));
}

BOOL CString::LoadString(UINT nID)
{
    m_str.clear();
    const NUVStringLoader pfn = g_pfnStringLoader.load();
    return pfn ? pfn(nID, *this) : FALSE;
}

void AfxSetStringLoader(NUVStringLoader pfnLoader)
{
    g_pfnStringLoader.store(pfnLoader);
}

CString AfxFormatString1(UINT nID, LPCTSTR pszArg)
{
    CString strFormat;
    // A missing resource leaves an empty format, so the result is empty; a null argument is
    // replaced by nothing.
    strFormat.LoadString(nID);
    // Only "%s" is replaced, so that a '%' in the argument or the text stays as it is.
    strFormat.Replace("%s", pszArg ? pszArg : "");
    return strFormat;
}
