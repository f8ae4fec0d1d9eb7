// CString: the framework's 8-bit (ANSI) string, with the operations the toolkit uses.
#pragma once

#include <cstdarg>
#include <functional>
#include <string>
#include <string_view>

#include "framework/base/Types.h"

// A value-type string of 8-bit text in the active code page. Indexes are byte offsets; out-of-range
// indexes are clamped (Mid, Left, Right) or read as NUL (GetAt), never undefined.
class CString
{
public:
    CString() = default;
    CString(const char* psz) : m_str(psz ? psz : "") {}
    CString(const char* pch, int nLength) : m_str(pch ? std::string(pch, nLength > 0 ? nLength : 0) : std::string()) {}
    CString(char ch, int nRepeat = 1) : m_str(nRepeat > 0 ? static_cast<size_t>(nRepeat) : 0, ch) {}
    CString(std::string_view sv) : m_str(sv) {}
    CString(const std::string& s) : m_str(s) {}
    CString(std::string&& s) : m_str(std::move(s)) {}

    int GetLength() const { return static_cast<int>(m_str.size()); }
    BOOL IsEmpty() const { return m_str.empty(); }
    void Empty() { m_str.clear(); }
    char GetAt(int nIndex) const;
    void SetAt(int nIndex, char ch);
    char operator[](int nIndex) const { return GetAt(nIndex); }
    operator LPCTSTR() const { return m_str.c_str(); }
    LPCTSTR GetString() const { return m_str.c_str(); }
    const std::string& Str() const { return m_str; }
    std::string_view View() const { return m_str; }

    CString& operator=(const char* psz);
    CString& operator=(char ch);
    CString& operator+=(const CString& str) { m_str += str.m_str; return *this; }
    CString& operator+=(const char* psz) { if (psz) m_str += psz; return *this; }
    CString& operator+=(char ch) { m_str += ch; return *this; }
    void Append(const char* pch, int nLength) { if (pch && nLength > 0) m_str.append(pch, nLength); }

    // Ordinal byte comparison: <0, 0 or >0.
    int Compare(const char* psz) const;
    // Comparison that ignores case by the code page's rules; double-byte characters compare by bytes.
    int CompareNoCase(const char* psz) const;

    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(const char* pszCharSet) const;
    CString SpanExcluding(const char* pszCharSet) const;

    // Byte index of the first match at or after nStart, or -1. Multi-byte aware: a match never
    // starts on a trail byte.
    int Find(char ch, int nStart = 0) const;
    int Find(const char* pszSub, int nStart = 0) const;
    int ReverseFind(char ch) const;
    int FindOneOf(const char* pszCharSet) const;

    CString& MakeUpper();
    CString& MakeLower();
    CString& MakeReverse();
    CString& Trim() { TrimRight(); return TrimLeft(); }
    CString& TrimLeft();
    CString& TrimRight();
    CString& Trim(const char* pszChars) { TrimRight(pszChars); return TrimLeft(pszChars); }
    CString& TrimLeft(const char* pszChars);
    CString& TrimRight(const char* pszChars);
    CString& TrimLeft(char ch) { const char sz[2] = {ch, 0}; return TrimLeft(sz); }
    CString& TrimRight(char ch) { const char sz[2] = {ch, 0}; return TrimRight(sz); }

    // Returns the number of replacements.
    int Replace(const char* pszOld, const char* pszNew);
    int Replace(char chOld, char chNew);
    int Remove(char ch);
    int Insert(int nIndex, char ch);
    int Insert(int nIndex, const char* psz);
    int Delete(int nIndex, int nCount = 1);
    // Next token after nStart that is delimited by any of pszTokens; nStart becomes -1 at the end.
    CString Tokenize(const char* pszTokens, int& nStart) const;

    void Format(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));
    void FormatV(const char* pszFormat, va_list args);
    void AppendFormat(const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

    // A writable buffer of at least nMinLength bytes plus a NUL; ReleaseBuffer(-1) takes the length
    // up to the first NUL.
    char* GetBuffer(int nMinLength = 0);
    char* GetBufferSetLength(int nLength);
    void ReleaseBuffer(int nNewLength = -1);

    // Loads a string resource; FALSE (and an empty string) when there is none.
    BOOL LoadString(UINT nID);

    friend CString operator+(const CString& a, const CString& b) { return CString(a.m_str + b.m_str); }
    friend CString operator+(const CString& a, const char* b) { CString s(a); s += b; return s; }
    friend CString operator+(const char* a, const CString& b) { CString s(a); s += b; return s; }
    friend CString operator+(const CString& a, char b) { CString s(a); s += b; return s; }
    friend CString operator+(char a, const CString& b) { CString s(a); s += b; return s; }
    friend bool operator==(const CString& a, const CString& b) { return a.m_str == b.m_str; }
    friend bool operator==(const CString& a, const char* b) { return a.Compare(b) == 0; }
    friend bool operator==(const char* a, const CString& b) { return b.Compare(a) == 0; }
    friend bool operator!=(const CString& a, const CString& b) { return a.m_str != b.m_str; }
    friend bool operator!=(const CString& a, const char* b) { return a.Compare(b) != 0; }
    friend bool operator!=(const char* a, const CString& b) { return b.Compare(a) != 0; }
    friend bool operator<(const CString& a, const CString& b) { return a.m_str < b.m_str; }
    friend bool operator>(const CString& a, const CString& b) { return a.m_str > b.m_str; }
    friend bool operator<=(const CString& a, const CString& b) { return a.m_str <= b.m_str; }
    friend bool operator>=(const CString& a, const CString& b) { return a.m_str >= b.m_str; }

private:
    std::string m_str;
};

// Where string resources come from: the Windows build loads them from the module, tests register
// a table. The loader returns FALSE when the id has no string.
using NUVStringLoader = BOOL (*)(UINT nID, CString& strOut);
void AfxSetStringLoader(NUVStringLoader pfnLoader);

// Formats a resource string with printf-style arguments (AfxFormatString1 shape: %s for the argument).
CString AfxFormatString1(UINT nID, LPCTSTR pszArg);

template <>
struct std::hash<CString>
{
    size_t operator()(const CString& s) const noexcept { return std::hash<std::string>()(s.Str()); }
};
