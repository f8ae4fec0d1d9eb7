/*
 * Manages the values of one tag attribute and the automaton built from them: BuildAutomat gathers
 * the string and variable variants, looks up a cache by the key GetAutomatKey makes from them, and
 * otherwise builds a new automaton and adds it to the cache. Copying or removing values drops the
 * automaton, so BuildAutomat must run again before matching finds anything.
 */
#include "editor/lexer/schema/NUVLexoraLexVariantPtrArrayExAutomatT.h"

#include <vector>

namespace NUVLexoraLexAnalyser
{
void CNUVLexoraLexVariantPtrArrayExAutomat::RemoveAll()
{
    m_arVariants.RemoveAll();
    m_ptrAutomat.reset();
    m_bEmpty = TRUE;
}

void CNUVLexoraLexVariantPtrArrayExAutomat::CopyValues(const CNUVLexoraLexVariantPtrArrayExAutomat& other)
{
    m_arVariants.Copy(other.m_arVariants);
    m_ptrAutomat.reset();
    m_bEmpty = other.m_bEmpty;
}

const CNUVLexoraLexTagsAutomat& CNUVLexoraLexVariantPtrArrayExAutomat::GetAutomat() const
{
    // Without an automaton, callers get an empty one that matches nothing instead of a null
    // reference.
    static const CNUVLexoraLexTagsAutomat s_empty;
    return m_ptrAutomat ? *m_ptrAutomat : s_empty;
}

std::string CNUVLexoraLexVariantPtrArrayExAutomat::GetAutomatKey(BOOL bIgnoreCase) const
{
    std::string strKey(bIgnoreCase ? "i" : "c");
    for (const CNUVLexoraLexVariantPtr& ptr : m_arVariants)
    {
        if (ptr->m_nKind == nuvVarKindStrings)
        {
            for (const CString& str : ptr->m_arStrings)
            {
                // The marker bytes separate entries and tell strings from variables, so strings
                // 'ab','c' and 'a','bc' give different keys.
                strKey += '\x01';
                strKey += str.Str();
            }
        }
        else if (ptr->m_nKind == nuvVarKindVariable)
        {
            strKey += '\x02';
            strKey += ptr->m_Variable.m_strName.Str();
        }
    }
    return strKey;
}

void CNUVLexoraLexVariantPtrArrayExAutomat::BuildAutomat(BOOL bIgnoreCase, CNUVLexoraLexAutomatCache* pCache)
{
    m_bIgnoreCase = bIgnoreCase;
    m_ptrAutomat.reset();
    std::vector<const CNUVLexoraLexVariant*> arVariants;
    arVariants.reserve(static_cast<size_t>(m_arVariants.GetSize()));
    for (const CNUVLexoraLexVariantPtr& ptr : m_arVariants)
        if (ptr->m_nKind == nuvVarKindStrings || ptr->m_nKind == nuvVarKindVariable)
            arVariants.push_back(ptr.Get());
    // An attribute with only class names gets no automaton, and FindMatch then gives 0.
    if (arVariants.empty())
        return;
    std::string strKey;
    if (pCache)
    {
        strKey = GetAutomatKey(bIgnoreCase);
        auto it = pCache->find(strKey);
        if (it != pCache->end())
        {
            m_ptrAutomat = it->second;
            return;
        }
    }
    auto ptrAutomat = std::make_shared<CNUVLexoraLexTagsAutomat>();
    ptrAutomat->BuildAutomat(arVariants.data(), static_cast<int>(arVariants.size()), bIgnoreCase);
    if (pCache)
    {
        ptrAutomat->SetKey(strKey);
        pCache->emplace(std::move(strKey), ptrAutomat);
    }
    m_ptrAutomat = std::move(ptrAutomat);
}
}
