// The system's active code page behind the framework's code-page seam.
#pragma once

#include "framework/base/CodePage.h"

// Read-only once constructed: every query except the two UTF-16 conversions is a lookup in the
// tables the constructor fills.
class CWin32CodePage : public INUVCodePage
{
public:
    CWin32CodePage();
    UINT GetActiveCodePage() const override { return m_nACP; }
    BOOL IsLeadByte(BYTE nByte) const override { return m_arLead[nByte]; }
    void MakeUpper(char* pText, size_t nBytes) const override { Convert(pText, nBytes, m_arUpper); }
    void MakeLower(char* pText, size_t nBytes) const override { Convert(pText, nBytes, m_arLower); }
    BOOL IsAlpha(BYTE nByte) const override { return m_arAlpha[nByte]; }
    BOOL IsSpace(BYTE nByte) const override;
    std::u16string ToUtf16(std::string_view text, UINT nCodePage) const override;
    std::string FromUtf16(std::u16string_view text, UINT nCodePage) const override;

private:
    void Convert(char* pText, size_t nBytes, const BYTE* pTable) const;

    // Captured once at construction, so a later change of the system code page is not seen by this
    // object.
    UINT m_nACP;
    // Indexed by byte value; lead bytes also decide how Convert and ToUtf16 step through text.
    BOOL m_arLead[256];
    BOOL m_arAlpha[256];
    BYTE m_arUpper[256];
    BYTE m_arLower[256];
};
