// A tag attribute of a lexical class: its values and the words automaton built from them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "editor/lexer/schema/NUVLexoraLexTagsAutomat.h"
#include "editor/lexer/schema/NUVLexoraLexVariant.h"

namespace NUVLexoraLexAnalyser
{
// Automata already built, by the content they were built from (see GetAutomatKey): attributes
// with the same words share one automaton, which is never changed once built.
using CNUVLexoraLexAutomatCache = std::unordered_map<std::string, std::shared_ptr<const CNUVLexoraLexTagsAutomat>>;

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

    // Rebuilds the automaton from the string and variable values; with a cache, takes an automaton
    // of the same content from it, or builds one and adds it.
    void BuildAutomat(BOOL bIgnoreCase, CNUVLexoraLexAutomatCache* pCache = nullptr);
    // What the automaton is built from: the case rule and every string and variable, in order.
    std::string GetAutomatKey(BOOL bIgnoreCase) const;
    // Case rule the automaton was built with.
    BOOL IsIgnoreCase() const { return m_bIgnoreCase; }
    const CNUVLexoraLexTagsAutomat& GetAutomat() const;
    // The shared automaton (null before BuildAutomat and for an attribute without words).
    const std::shared_ptr<const CNUVLexoraLexTagsAutomat>& GetSharedAutomat() const { return m_ptrAutomat; }
    // Length of the value that matches at pText under the automaton's case rule; 0 when none.
    int FindMatch(const char* pText, int nMaxBytes, BOOL bShortest) const
    {
        return m_ptrAutomat ? m_ptrAutomat->FindMatch(pText, nMaxBytes, bShortest, m_bIgnoreCase) : 0;
    }

private:
    const char* m_pszAttrName;
    CArray<CNUVLexoraLexVariantPtr> m_arVariants;
    std::shared_ptr<const CNUVLexoraLexTagsAutomat> m_ptrAutomat;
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
