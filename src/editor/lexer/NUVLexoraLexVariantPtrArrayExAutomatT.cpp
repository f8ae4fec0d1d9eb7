/*
 * Fills, copies and clears the values of a tag attribute, and builds its words automaton from
 * them.
 */
#include "editor/lexer/NUVLexoraLexVariantPtrArrayExAutomatT.h"

#include <vector>

namespace NUVLexoraLexAnalyser
{
void CNUVLexoraLexVariantPtrArrayExAutomat::RemoveAll()
{
    m_arVariants.RemoveAll();
    m_Automat.RemoveAll();
    m_bEmpty = TRUE;
}

void CNUVLexoraLexVariantPtrArrayExAutomat::CopyValues(const CNUVLexoraLexVariantPtrArrayExAutomat& other)
{
    m_arVariants.Copy(other.m_arVariants);
    // Copied values leave the automaton empty until BuildAutomat is called again.
    m_Automat.RemoveAll();
    m_bEmpty = other.m_bEmpty;
}

void CNUVLexoraLexVariantPtrArrayExAutomat::BuildAutomat(BOOL bIgnoreCase)
{
    // Stored so that FindMatch reads with the same case rule the automaton was built with.
    m_bIgnoreCase = bIgnoreCase;
    std::vector<const CNUVLexoraLexVariant*> arVariants;
    arVariants.reserve(static_cast<size_t>(m_arVariants.GetSize()));
    // These are raw pointers; m_arVariants keeps the values alive while the automaton is built
    // from them.
    for (const CNUVLexoraLexVariantPtr& ptr : m_arVariants)
        arVariants.push_back(ptr.Get());
    m_Automat.BuildAutomat(arVariants.data(), static_cast<int>(arVariants.size()), bIgnoreCase);
}
}
