// A tag attribute of a lexical class: its values and the words automaton built from them.
#pragma once

#include "editor/lexer/NUVLexoraLexTagsAutomat.h"
#include "editor/lexer/NUVLexoraLexVariant.h"

namespace NUVLexoraLexAnalyser
{
// The values of one tag attribute (class names, strings, variables) in the order written, and the
// automaton of its strings and variables. The automaton is built by BuildAutomat and only read after.
class CNUVLexoraLexVariantPtrArrayExAutomat
{
public:
    explicit CNUVLexoraLexVariantPtrArrayExAutomat(const char* pszAttrName) : m_pszAttrName(pszAttrName) {}
    CNUVLexoraLexVariantPtrArrayExAutomat(const CNUVLexoraLexVariantPtrArrayExAutomat&) = delete;
    CNUVLexoraLexVariantPtrArrayExAutomat& operator=(const CNUVLexoraLexVariantPtrArrayExAutomat&) = delete;

    // The key in the schema language ("start:tag" ...).
    const char* GetAttrName() const { return m_pszAttrName; }
    // TRUE until the scheme sets the attribute, even when none of the values written was accepted:
    // such a class has the step but never matches it.
    BOOL IsEmpty() const { return m_bEmpty; }
    void SetEmpty(BOOL bEmpty) { m_bEmpty = bEmpty; }
    int GetSize() const { return m_arVariants.GetSize(); }
    const CNUVLexoraLexVariantPtr& GetAt(int nIndex) const { return m_arVariants[nIndex]; }
    const CArray<CNUVLexoraLexVariantPtr>& GetVariants() const { return m_arVariants; }

    void Add(const CNUVLexoraLexVariantPtr& ptrVariant)
    {
        if (ptrVariant)
            m_arVariants.Add(ptrVariant);
    }
    // Drops the values and the automaton and sets the "empty" flag.
    void RemoveAll();
    // Takes the other attribute's values (shared, not cloned) and "empty" flag; the automaton is left empty.
    void CopyValues(const CNUVLexoraLexVariantPtrArrayExAutomat& other);

    // Rebuilds the automaton from the string and variable values.
    void BuildAutomat(BOOL bIgnoreCase);
    // Case rule the automaton was built with.
    BOOL IsIgnoreCase() const { return m_bIgnoreCase; }
    const CNUVLexoraLexTagsAutomat& GetAutomat() const { return m_Automat; }
    // Length of the value that matches at pText under the automaton's case rule; 0 when none.
    int FindMatch(const char* pText, int nMaxBytes, BOOL bShortest) const
    {
        return m_Automat.FindMatch(pText, nMaxBytes, bShortest, m_bIgnoreCase);
    }

private:
    const char* m_pszAttrName;
    CArray<CNUVLexoraLexVariantPtr> m_arVariants;
    CNUVLexoraLexTagsAutomat m_Automat;
    BOOL m_bIgnoreCase = FALSE;
    BOOL m_bEmpty = TRUE;
};

// The attribute of one fixed key.
template <const char* NAME>
class CNUVLexoraLexVariantPtrArrayExAutomatT : public CNUVLexoraLexVariantPtrArrayExAutomat
{
public:
    CNUVLexoraLexVariantPtrArrayExAutomatT() : CNUVLexoraLexVariantPtrArrayExAutomat(NAME) {}
};
}
