// A double-byte code page for tests: bytes 0x81..0x9F and 0xE0..0xFC lead a two-byte character.
#pragma once

#include "framework/base/CodePage.h"

class CFakeDbcsCodePage : public CNUVCodePage1252
{
public:
    UINT GetActiveCodePage() const override { return 932; }
    BOOL IsLeadByte(BYTE n) const override { return (n >= 0x81 && n <= 0x9F) || (n >= 0xE0 && n <= 0xFC); }
    void MakeUpper(char* p, size_t n) const override { Convert(p, n, true); }
    void MakeLower(char* p, size_t n) const override { Convert(p, n, false); }

private:
    void Convert(char* p, size_t n, bool bUpper) const
    {
        for (size_t i = 0; i < n; i++)
        {
            if (i + 1 < n && IsLeadByte(static_cast<BYTE>(p[i])))
            {
                i++;   // a double-byte character keeps its case
                continue;
            }
            const char ch = p[i];
            if (bUpper && ch >= 'a' && ch <= 'z')
                p[i] = static_cast<char>(ch - 32);
            else if (!bUpper && ch >= 'A' && ch <= 'Z')
                p[i] = static_cast<char>(ch + 32);
        }
    }
};

// Installs the fake code page for the lifetime of the scope.
class CFakeDbcsScope
{
public:
    CFakeDbcsScope() { AfxSetCodePage(&m_codePage); }
    ~CFakeDbcsScope() { AfxSetCodePage(nullptr); }

private:
    CFakeDbcsCodePage m_codePage;
};
