/*
 * Implements the code-page interface for the system's active ANSI code page. The constructor fills
 * 256-entry tables for lead bytes, letters and upper and lower case once, and the classification
 * and case calls then only look bytes up. Case conversion walks the text so that a double-byte
 * character is skipped as a whole. The UTF-16 conversions call the system converters in slices and
 * cut slices only between characters.
 */
#include "framework/win/Win32CodePage.h"

#include <algorithm>
#include <climits>

#include "framework/win/WinHeaders.h"

CWin32CodePage::CWin32CodePage() : m_nACP(::GetACP())
{
    // Single-byte tables once; double-byte characters keep their case.
    for (int i = 0; i < 256; i++)
    {
        const BYTE n = static_cast<BYTE>(i);
        m_arLead[i] = ::IsDBCSLeadByteEx(m_nACP, n);
        m_arAlpha[i] = !m_arLead[i] && ::IsCharAlphaA(static_cast<CHAR>(n));
        char sz[2] = {static_cast<char>(n), 0};
        // Byte 0 and lead bytes are never passed to the case functions, so in both tables they map
        // to themselves.
        if (!m_arLead[i] && i != 0)
            ::CharUpperBuffA(sz, 1);
        m_arUpper[i] = static_cast<BYTE>(sz[0]);
        sz[0] = static_cast<char>(n);
        if (!m_arLead[i] && i != 0)
            ::CharLowerBuffA(sz, 1);
        m_arLower[i] = static_cast<BYTE>(sz[0]);
    }
}

void CWin32CodePage::Convert(char* pText, size_t nBytes, const BYTE* pTable) const
{
    for (size_t i = 0; i < nBytes; i++)
    {
        const BYTE n = static_cast<BYTE>(pText[i]);
        // A lead byte in the last position has no trail byte, so it is mapped through the table
        // like a single byte.
        if (m_arLead[n] && i + 1 < nBytes)
        {
            i++;   // a double-byte character keeps its case
            continue;
        }
        pText[i] = static_cast<char>(pTable[n]);
    }
}

BOOL CWin32CodePage::IsSpace(BYTE n) const
{
    // Byte 0xA0 counts as space only when it is not a lead byte in this code page.
    return n == ' ' || (n >= 9 && n <= 13) || (n == 0xA0 && !m_arLead[n]);
}

std::u16string CWin32CodePage::ToUtf16(std::string_view text, UINT nCodePage) const
{
    std::u16string out;
    // Code page 0 means the active code page.
    const UINT nCP = nCodePage ? nCodePage : CP_ACP;
    // Converted in slices so that no length passes what the system call takes.
    constexpr size_t kSlice = 1 << 24;
    size_t nPos = 0;
    while (nPos < text.size())
    {
        size_t nLen = std::min(kSlice, text.size() - nPos);
        // Never cut a double-byte character in two.
        if (nPos + nLen < text.size())
        {
            size_t i = nPos;
            while (i < nPos + nLen)
                i += (m_arLead[static_cast<BYTE>(text[i])] && i + 1 < text.size()) ? 2 : 1;
            nLen = i - nPos;
        }
        // The first call only measures the UTF-16 length; the second writes into the newly grown
        // end of out.
        const int nWide = ::MultiByteToWideChar(nCP, 0, text.data() + nPos, static_cast<int>(nLen), nullptr, 0);
        const size_t nOld = out.size();
        out.resize(nOld + static_cast<size_t>(nWide));
        ::MultiByteToWideChar(nCP, 0, text.data() + nPos, static_cast<int>(nLen), reinterpret_cast<LPWSTR>(&out[nOld]), nWide);
        nPos += nLen;
    }
    return out;
}

std::string CWin32CodePage::FromUtf16(std::u16string_view text, UINT nCodePage) const
{
    std::string out;
    const UINT nCP = nCodePage ? nCodePage : CP_ACP;
    constexpr size_t kSlice = 1 << 23;
    size_t nPos = 0;
    while (nPos < text.size())
    {
        size_t nLen = std::min(kSlice, text.size() - nPos);
        // Never cut a surrogate pair in two.
        if (nPos + nLen < text.size() && text[nPos + nLen - 1] >= 0xD800 && text[nPos + nLen - 1] <= 0xDBFF)
            nLen--;
        const LPCWSTR pWide = reinterpret_cast<LPCWSTR>(text.data() + nPos);
        // As in ToUtf16, the first call measures and the second converts into the end of out.
        const int nBytes = ::WideCharToMultiByte(nCP, 0, pWide, static_cast<int>(nLen), nullptr, 0, nullptr, nullptr);
        const size_t nOld = out.size();
        out.resize(nOld + static_cast<size_t>(nBytes));
        ::WideCharToMultiByte(nCP, 0, pWide, static_cast<int>(nLen), &out[nOld], nBytes, nullptr, nullptr);
        nPos += nLen;
    }
    return out;
}
