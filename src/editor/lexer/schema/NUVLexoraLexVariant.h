// One typed attribute value of a lexical class.
#pragma once

#include "editor/lexer/schema/NUVLexoraLexVariable.h"
#include "common/NUVSmartPtr.h"
#include "framework/base/Collections.h"

namespace NUVLexoraLexAnalyser
{
enum NUVLexoraVariantKind
{
    nuvVarKindNone = 0,
    nuvVarKindClassNames = 1,
    nuvVarKindTagAttr = 4,
    nuvVarKindInt = 256,
    nuvVarKindStrings = 512,
    nuvVarKindVariable = 1024
};

class CNUVLexoraLexVariantPtrArrayExAutomat;

// A value of one kind: class names, a tag attribute (answer to a query), an integer, strings or a
// variable. Reference counted; a variant is not changed once it is shared.
class CNUVLexoraLexVariant : public CCmdTarget
{
public:
    CNUVLexoraLexVariant() = default;

    static CNUVSmartPtrInternalT<CNUVLexoraLexVariant> NewInt(int nValue);
    static CNUVSmartPtrInternalT<CNUVLexoraLexVariant> NewStrings(const CStringArray& arStrings);
    static CNUVSmartPtrInternalT<CNUVLexoraLexVariant> NewString(const CString& str);
    static CNUVSmartPtrInternalT<CNUVLexoraLexVariant> NewClassNames(const CStringArray& arNames);
    static CNUVSmartPtrInternalT<CNUVLexoraLexVariant> NewVariable(const CString& strText);

    // TRUE for class names and strings.
    BOOL IsStrType() const { return m_nKind == nuvVarKindClassNames || m_nKind == nuvVarKindStrings; }
    // The first string of a class-name or string variant, else "".
    CString GetFirstString() const;
    [[nodiscard]] CNUVSmartPtrInternalT<CNUVLexoraLexVariant> Clone() const;

    int m_nKind = nuvVarKindNone;
    CNUVLexoraLexVariantPtrArrayExAutomat* m_pObject = nullptr;  // nuvVarKindTagAttr: the attribute (not owned)
    int m_nValue = 0;
    CStringArray m_arStrings;
    CNUVLexoraLexVariable m_Variable;

protected:
    ~CNUVLexoraLexVariant() override = default;
};

using CNUVLexoraLexVariantPtr = CNUVSmartPtrInternalT<CNUVLexoraLexVariant>;
}
