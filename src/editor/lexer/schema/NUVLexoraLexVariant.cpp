/*
 * Factory functions create each variant kind through one helper that sets the kind, then fill only
 * the member that kind uses; Clone copies every member into a fresh variant.
 */
#include "editor/lexer/schema/NUVLexoraLexVariant.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
CNUVLexoraLexVariantPtr NewOfKind(int nKind)
{
    auto ptr = NUVMakeShared<CNUVLexoraLexVariant>();
    ptr->m_nKind = nKind;
    return ptr;
}
}

CNUVLexoraLexVariantPtr CNUVLexoraLexVariant::NewInt(int nValue)
{
    auto ptr = NewOfKind(nuvVarKindInt);
    ptr->m_nValue = nValue;
    return ptr;
}

CNUVLexoraLexVariantPtr CNUVLexoraLexVariant::NewStrings(const CStringArray& arStrings)
{
    auto ptr = NewOfKind(nuvVarKindStrings);
    ptr->m_arStrings.Copy(arStrings);
    return ptr;
}

CNUVLexoraLexVariantPtr CNUVLexoraLexVariant::NewString(const CString& str)
{
    CStringArray ar;
    ar.Add(str);
    // A single string is stored as a one-element strings variant, so it behaves like any other
    // string list.
    return NewStrings(ar);
}

CNUVLexoraLexVariantPtr CNUVLexoraLexVariant::NewClassNames(const CStringArray& arNames)
{
    auto ptr = NewOfKind(nuvVarKindClassNames);
    ptr->m_arStrings.Copy(arNames);
    return ptr;
}

CNUVLexoraLexVariantPtr CNUVLexoraLexVariant::NewVariable(const CString& strText)
{
    auto ptr = NewOfKind(nuvVarKindVariable);
    ptr->m_Variable.SetVariable(strText);
    return ptr;
}

CString CNUVLexoraLexVariant::GetFirstString() const
{
    return IsStrType() && !m_arStrings.IsEmpty() ? m_arStrings[0] : CString();
}

CNUVLexoraLexVariantPtr CNUVLexoraLexVariant::Clone() const
{
    auto ptr = NewOfKind(m_nKind);
    // The attribute pointer is copied, not the attribute, since the variant does not own it.
    ptr->m_pObject = m_pObject;
    ptr->m_nValue = m_nValue;
    ptr->m_arStrings.Copy(m_arStrings);
    ptr->m_Variable = m_Variable;
    return ptr;
}
}
