/*
 * Maps the predefined variable names to ids and character sets through one constant table;
 * SetVariable resolves a written name once, and IsMatch tests a character against its set,
 * inverted for ':not'.
 */
#include "editor/lexer/schema/NUVLexoraLexVariable.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
struct NUV_LEX_PREDEFINED_VARIABLE
{
    const char* pszName;
    int nID;
    const char* pszChars;
};

// Names are compared exactly, so '@Alpha' is undefined; @eol holds both line-end bytes.
constexpr NUV_LEX_PREDEFINED_VARIABLE c_arPredefined[] = {
    {"@alpha", nuvVarAlpha, "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"},
    {"@digit", nuvVarDigit, "0123456789"},
    {"@hexdigit", nuvVarHexDigit, "0123456789abcdefABCDEF"},
    {"@specs", nuvVarSpecs, "~`!@#$%^&*()_-+=\\|{}[];:'\",.<>/?"},
    {"@eol", nuvVarEol, "\r\n"},
};
}

int CNUVLexoraLexVariable::LookupID(const CString& strName)
{
    for (const auto& var : c_arPredefined)
        if (strName == var.pszName)
            return var.nID;
    return nuvVarUndefined;
}

CString CNUVLexoraLexVariable::GetCharsOf(int nID)
{
    for (const auto& var : c_arPredefined)
        if (var.nID == nID)
            return var.pszChars;
    return CString();
}

void CNUVLexoraLexVariable::SetVariable(const CString& strText)
{
    m_strName = strText;
    m_nFlags = 0;
    const int nColon = strText.Find(':');
    // Only the text before the colon is looked up: '@digit:not' gives nuvVarDigit with the not
    // flag, and any other suffix is ignored.
    m_nID = LookupID(nColon < 0 ? strText : strText.Left(nColon));
    if (nColon >= 0 && strText.Mid(nColon + 1).CompareNoCase("not") == 0)
        m_nFlags |= c_nFlagNot;
}

CString CNUVLexoraLexVariable::GetChars() const
{
    return GetCharsOf(m_nID);
}

BOOL CNUVLexoraLexVariable::IsMatch(char ch) const
{
    if (m_nID == nuvVarUndefined)
        return FALSE;
    // A NUL byte is never counted in the set, so an inverted variable matches it.
    const BOOL bInSet = ch != 0 && GetChars().Find(ch) >= 0;
    return IsInverted() ? !bInSet : bInSet;
}
}
