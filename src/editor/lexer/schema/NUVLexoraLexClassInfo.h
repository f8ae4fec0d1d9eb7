// The class descriptions that the scheme reader produces: one record per property and per block.
#pragma once

#include "framework/base/Collections.h"
#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
// One property line of a scheme block.
struct NUV_EDIT_LEXPROPINFO
{
    CStringArray arPropName;   // the key parts as written ("txt:colorFG" gives "txt", "colorFG")
    CStringArray arPropValue;  // the decoded values; a quoted value keeps its enclosing quotes
    int nLine = 0;             // 1-based line on which the key ended
    int nOffset = 0;           // characters between the previous value taken and this property's first value
    int nLength = 0;           // characters from the first value's first character to the last value's last one

    // The key parts joined with ':'.
    CString GetKey() const;
};

// The properties of one block in file order.
class CNUVLexoraLexPropInfoArray : public CArray<NUV_EDIT_LEXPROPINFO>
{
public:
    int nStartLine = 0;  // 1-based line of the block keyword
    int nEndLine = 0;    // 1-based line of the block's last property (its name included); nStartLine without one
};

// One block of a scheme: its name and its other properties.
struct NUV_EDIT_LEXCLASSINFO
{
    CString csClassName;
    CNUVLexoraLexPropInfoArray arPropertyDesc;
};

// The blocks of one scheme text in file order.
class CNUVLexoraLexClassInfoArray : public CArray<NUV_EDIT_LEXCLASSINFO>
{
public:
    BOOL bModified = FALSE;  // set by an editor of the descriptions when they no longer match the file
};

// Cached reads by source key (lower-cased full path, or "InternalSyntaxSet").
using CNUVLexoraLexClassInfoMap =
    CMap<CString, const CString&, CNUVLexoraLexClassInfoArray, const CNUVLexoraLexClassInfoArray&>;
}
