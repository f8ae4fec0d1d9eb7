/*
 * Holds the process-wide code page and implements Windows-1252 rules. An atomic pointer stores the
 * installed page, and AfxGetCodePage falls back to a static CNUVCodePage1252 when that pointer is
 * null. Case mapping works one byte at a time through ToUpperByte and ToLowerByte, and IsAlpha
 * reuses both. UTF-16 conversion sends bytes 0x80..0x9F through a 32-entry table and passes every
 * other byte through as the same value. NUVCharBytes and NUVCharCount step through text by the
 * installed page's lead bytes.
 */
#include "framework/base/CodePage.h"

#include <atomic>

namespace
{
const CNUVCodePage1252 g_cp1252;
// The release store pairs with the acquire load in AfxGetCodePage, so readers see an installed
// page fully built.
std::atomic<const INUVCodePage*> g_pCodePage{nullptr};

// Unicode values of the bytes 0x80..0x9F in Windows-1252; 0 where the byte is undefined.
const char16_t g_arHigh1252[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};
}

const INUVCodePage& AfxGetCodePage()
{
    const INUVCodePage* p = g_pCodePage.load(std::memory_order_acquire);
    return p ? *p : g_cp1252;
}

void AfxSetCodePage(const INUVCodePage* pCodePage)
{
    g_pCodePage.store(pCodePage, std::memory_order_release);
}

BYTE CNUVCodePage1252::ToUpperByte(BYTE n)
{
    // ASCII letters are 32 apart, for example 'a' (0x61) becomes 'A' (0x41).
    if (n >= 'a' && n <= 'z')
        return static_cast<BYTE>(n - 32);
    // This range mirrors ToLowerByte's 0xC0..0xDE range minus 0xD7, so the two functions undo each
    // other.
    if (n >= 0xE0 && n <= 0xFE && n != 0xF7)
        return static_cast<BYTE>(n - 32);
    // The remaining pairs are not 32 apart and are listed one by one; any other byte comes back
    // unchanged.
    switch (n)
    {
    case 0x9A: return 0x8A;
    case 0x9C: return 0x8C;
    case 0x9E: return 0x8E;
    case 0xFF: return 0x9F;
    default: return n;
    }
}

BYTE CNUVCodePage1252::ToLowerByte(BYTE n)
{
    if (n >= 'A' && n <= 'Z')
        return static_cast<BYTE>(n + 32);
    if (n >= 0xC0 && n <= 0xDE && n != 0xD7)
        return static_cast<BYTE>(n + 32);
    switch (n)
    {
    case 0x8A: return 0x9A;
    case 0x8C: return 0x9C;
    case 0x8E: return 0x9E;
    case 0x9F: return 0xFF;
    default: return n;
    }
}

void CNUVCodePage1252::MakeUpper(char* pText, size_t nBytes) const
{
    for (size_t i = 0; i < nBytes; i++)
        pText[i] = static_cast<char>(ToUpperByte(static_cast<BYTE>(pText[i])));
}

void CNUVCodePage1252::MakeLower(char* pText, size_t nBytes) const
{
    for (size_t i = 0; i < nBytes; i++)
        pText[i] = static_cast<char>(ToLowerByte(static_cast<BYTE>(pText[i])));
}

BOOL CNUVCodePage1252::IsAlpha(BYTE n) const
{
    // A byte counts as a letter when it has a case partner in either direction, or is one of four
    // bytes listed here.
    return ToUpperByte(n) != n || ToLowerByte(n) != n || n == 0xDF || n == 0xAA || n == 0xBA || n == 0x83;
}

BOOL CNUVCodePage1252::IsSpace(BYTE n) const
{
    // Bytes 9 through 13 are the ASCII control whitespace characters, tab through carriage return.
    return n == ' ' || (n >= 9 && n <= 13) || n == 0xA0;
}

// nCodePage is ignored, and the output has exactly one UTF-16 unit per input byte.
std::u16string CNUVCodePage1252::ToUtf16(std::string_view text, UINT) const
{
    std::u16string out;
    out.resize(text.size());
    for (size_t i = 0; i < text.size(); i++)
    {
        const BYTE n = static_cast<BYTE>(text[i]);
        char16_t ch = n;
        if (n >= 0x80 && n <= 0x9F)
            ch = g_arHigh1252[n - 0x80] ? g_arHigh1252[n - 0x80] : static_cast<char16_t>(n);
        out[i] = ch;
    }
    return out;
}

std::string CNUVCodePage1252::FromUtf16(std::u16string_view text, UINT) const
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); i++)
    {
        const char16_t ch = text[i];
        // A surrogate pair is one character and becomes a single '?', consuming both units; a lone
        // surrogate falls through to the table search and also becomes '?'.
        if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF)
        {
            out.push_back('?');   // one character outside the code page
            i++;
            continue;
        }
        // ASCII and 0xA0..0xFF have the same value in both encodings.
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        {
            out.push_back(static_cast<char>(ch));
            continue;
        }
        char chOut = '?';
        for (int j = 0; j < 32; j++)
        {
            // This searches the 32 slots in order; the zero test restores a byte whose slot is
            // undefined.
            if (g_arHigh1252[j] == ch || (g_arHigh1252[j] == 0 && ch == 0x80 + j))
            {
                chOut = static_cast<char>(0x80 + j);
                break;
            }
        }
        out.push_back(chOut);
    }
    return out;
}

size_t NUVCharBytes(const char* pText, size_t nRemaining)
{
    // Reporting 2 needs two remaining bytes, so a lead byte at the end counts as 1, and empty
    // input gives 0.
    if (nRemaining >= 2 && AfxGetCodePage().IsLeadByte(static_cast<BYTE>(pText[0])))
        return 2;
    return nRemaining ? 1 : 0;
}

size_t NUVCharCount(const char* pText, size_t nBytes)
{
    const INUVCodePage& cp = AfxGetCodePage();
    size_t nChars = 0;
    // Follows the same rule as NUVCharBytes. If byte 0 is a lead byte, the 3 bytes {lead, x, y}
    // give 2 characters, and a lone lead byte at the end counts as one.
    for (size_t i = 0; i < nBytes; nChars++)
        i += (i + 1 < nBytes && cp.IsLeadByte(static_cast<BYTE>(pText[i]))) ? 2 : 1;
    return nChars;
}
