// The process's 8-bit code page: lead bytes, case rules and conversion to and from UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "framework/base/Types.h"

// What the text model needs to know about 8-bit text. The Windows build installs the system's
// active code page; the native build uses Windows-1252 rules; tests install fakes (a double-byte
// code page) to exercise column logic that a single-byte system never reaches.
class INUVCodePage
{
public:
    virtual ~INUVCodePage() = default;

    // The code page number that 0 stands for.
    virtual UINT GetActiveCodePage() const = 0;
    // TRUE when the byte starts a double-byte character.
    virtual BOOL IsLeadByte(BYTE nByte) const = 0;
    // Converts nBytes bytes in place; double-byte characters are left as they are.
    virtual void MakeUpper(char* pText, size_t nBytes) const = 0;
    virtual void MakeLower(char* pText, size_t nBytes) const = 0;
    // Character classes of single-byte characters, following the code page.
    virtual BOOL IsAlpha(BYTE nByte) const = 0;
    virtual BOOL IsSpace(BYTE nByte) const = 0;
    // UTF-16 conversions; characters that have no counterpart become the default character.
    // nCodePage 0 means the active code page.
    virtual std::u16string ToUtf16(std::string_view text, UINT nCodePage) const = 0;
    virtual std::string FromUtf16(std::u16string_view text, UINT nCodePage) const = 0;
};

// The code page in force. Never null.
const INUVCodePage& AfxGetCodePage();
// Installs a code page (not owned; it must outlive its use). Null restores the built-in one.
void AfxSetCodePage(const INUVCodePage* pCodePage);

// Windows-1252 rules, usable on any platform.
class CNUVCodePage1252 : public INUVCodePage
{
public:
    UINT GetActiveCodePage() const override { return 1252; }
    BOOL IsLeadByte(BYTE) const override { return FALSE; }
    void MakeUpper(char* pText, size_t nBytes) const override;
    void MakeLower(char* pText, size_t nBytes) const override;
    BOOL IsAlpha(BYTE nByte) const override;
    BOOL IsSpace(BYTE nByte) const override;
    std::u16string ToUtf16(std::string_view text, UINT nCodePage) const override;
    std::string FromUtf16(std::u16string_view text, UINT nCodePage) const override;

    static BYTE ToUpperByte(BYTE nByte);
    static BYTE ToLowerByte(BYTE nByte);
};

// Helpers over the code page in force.
// Number of bytes of the character that starts at pText (1 or 2; 1 at a lead byte with no trail byte).
size_t NUVCharBytes(const char* pText, size_t nRemaining);
// Number of characters in nBytes bytes.
size_t NUVCharCount(const char* pText, size_t nBytes);
