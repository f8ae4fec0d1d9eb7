// The built-in lexer configuration: the C/C++ scheme text, the colour-theme text and their index.
#pragma once

#include "framework/base/String.h"

// Texts every new editor window starts with (one scheme, two themes), and the variants the Reload
// Syntax commands offer. Lines end with CR LF, the last one included.
class CScrivoraBuiltInConfig
{
public:
    // The configuration index: "[Schemes]" with CPP, "[Themes]" with Default and Alternative.
    static CString GetConfigText();
    // The C/C++ scheme in the lexer-schema language; bReload gives the Reload Syntax variant.
    static CString GetSchemeText(BOOL bReload = FALSE);
    // The text of both colour themes; bReload gives the Reload Syntax variant.
    static CString GetThemeText(BOOL bReload = FALSE);

    // The words of c_CPPKeywords and c_CPPDataTypes in the order written.
    static int GetKeywordCount(BOOL bReload = FALSE);
    static LPCTSTR GetKeyword(int nIndex, BOOL bReload = FALSE);
    static int GetDataTypeCount();
    static LPCTSTR GetDataType(int nIndex);
};
