// A predefined character test of the schema language: @alpha, @digit, @hexdigit, @specs, @eol.
#pragma once

#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
// Numbers of the predefined variables; 0 is a name that is not predefined.
enum NUVLexoraVariableID
{
    nuvVarUndefined = 0,
    nuvVarAlpha = 1,
    nuvVarDigit = 2,
    nuvVarHexDigit = 3,
    nuvVarSpecs = 4,
    nuvVarEol = 5
};

// One variable as written in a scheme: "@" and a name, optionally ":not" to invert the test.
// Always stands for exactly one character.
class CNUVLexoraLexVariable
{
public:
    static constexpr int c_nFlagNot = 0x1;

    CNUVLexoraLexVariable() = default;
    explicit CNUVLexoraLexVariable(const CString& strText) { SetVariable(strText); }

    // Splits the text at ':'; the first part is looked up among the predefined names (exact case),
    // a second part "not" (any case) inverts the test.
    void SetVariable(const CString& strText);
    BOOL IsInverted() const { return (m_nFlags & c_nFlagNot) != 0; }
    // The characters of the variable's set (before any inversion); empty for an undefined name.
    CString GetChars() const;
    // TRUE when the character passes the test (inversion applied); an undefined name matches nothing.
    BOOL IsMatch(char ch) const;

    // The number of a predefined name ("@alpha" ...), or 0.
    static int LookupID(const CString& strName);
    // The characters of a predefined variable's set.
    static CString GetCharsOf(int nID);

    bool operator==(const CNUVLexoraLexVariable& other) const
    {
        return m_nID == other.m_nID && m_nFlags == other.m_nFlags && m_strName == other.m_strName;
    }

    int m_nID = nuvVarUndefined;
    CString m_strName;  // the text as written
    int m_nFlags = 0;
};
}
