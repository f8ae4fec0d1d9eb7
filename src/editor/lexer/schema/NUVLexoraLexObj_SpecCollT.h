// The tag attributes of a lexical class in six groups, and their collection.
#pragma once

#include <cstring>

#include "editor/lexer/schema/NUVLexoraLexVariantPtrArrayExAutomatT.h"

namespace NUVLexoraLexAnalyser
{
// These keys are the template arguments of the attribute types below. FindTagAttr compares a
// caller's lower-cased key with each attribute's name using strcmp, so each key has to stay
// lower-case to be found.
inline constexpr char c_szPreviousClass[] = "previous:class";
inline constexpr char c_szPreviousTag[] = "previous:tag";
inline constexpr char c_szPreviousTagSeparators[] = "previous:tag:separators";
inline constexpr char c_szStartClass[] = "start:class";
inline constexpr char c_szStartTag[] = "start:tag";
inline constexpr char c_szEndClass[] = "end:class";
inline constexpr char c_szEndTag[] = "end:tag";
inline constexpr char c_szEndSeparators[] = "end:separators";
inline constexpr char c_szTokenTag[] = "token:tag";
inline constexpr char c_szTokenStartSeparators[] = "token:start:separators";
inline constexpr char c_szTokenEndSeparators[] = "token:end:separators";
inline constexpr char c_szSkipTag[] = "skip:tag";
inline constexpr char c_szActiveTags[] = "_active_tags";
inline constexpr char c_szActiveTagsNoCase[] = "_active_tags_nocase";

// Each group lists its attributes through GetAttr(0..c_nAttrs-1) and keeps an "empty" flag that
// stays TRUE until a value is stored in one of them.
class CNUVLexoraLexObj_Previous
{
public:
    static constexpr int c_nAttrs = 3;
    CNUVLexoraLexVariantPtrArrayExAutomat* GetAttr(int i)
    {
        // The array is built on each call, and its order is the index order that GetTagAttr counts
        // through. i must lie in 0..c_nAttrs-1; GetTagAttr only passes such values.
        CNUVLexoraLexVariantPtrArrayExAutomat* ar[] = {&m_PreviousClass, &m_PreviousTag, &m_PreviousTagSeparators};
        return ar[i];
    }
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szPreviousClass> m_PreviousClass;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szPreviousTag> m_PreviousTag;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szPreviousTagSeparators> m_PreviousTagSeparators;
    BOOL m_bEmptyPrevious = TRUE;
};

class CNUVLexoraLexObj_Start
{
public:
    static constexpr int c_nAttrs = 2;
    CNUVLexoraLexVariantPtrArrayExAutomat* GetAttr(int i)
    {
        CNUVLexoraLexVariantPtrArrayExAutomat* ar[] = {&m_StartClass, &m_StartTag};
        return ar[i];
    }
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szStartClass> m_StartClass;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szStartTag> m_StartTag;
    BOOL m_bEmptyStart = TRUE;
};

class CNUVLexoraLexObj_End
{
public:
    static constexpr int c_nAttrs = 3;
    CNUVLexoraLexVariantPtrArrayExAutomat* GetAttr(int i)
    {
        CNUVLexoraLexVariantPtrArrayExAutomat* ar[] = {&m_EndClass, &m_EndTag, &m_EndSeparators};
        return ar[i];
    }
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szEndClass> m_EndClass;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szEndTag> m_EndTag;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szEndSeparators> m_EndSeparators;
    BOOL m_bEmptyEnd = TRUE;
};

class CNUVLexoraLexObj_Token
{
public:
    static constexpr int c_nAttrs = 3;
    CNUVLexoraLexVariantPtrArrayExAutomat* GetAttr(int i)
    {
        CNUVLexoraLexVariantPtrArrayExAutomat* ar[] = {&m_TokenTag, &m_TokenStartSeparators, &m_TokenEndSeparators};
        return ar[i];
    }
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szTokenTag> m_TokenTag;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szTokenStartSeparators> m_TokenStartSeparators;
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szTokenEndSeparators> m_TokenEndSeparators;
    BOOL m_bEmptyToken = TRUE;
};

class CNUVLexoraLexObj_Skip
{
public:
    static constexpr int c_nAttrs = 1;
    // The index is ignored because this group holds a single attribute.
    CNUVLexoraLexVariantPtrArrayExAutomat* GetAttr(int) { return &m_SkipTag; }
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szSkipTag> m_SkipTag;
    BOOL m_bEmptySkip = TRUE;
};

class CNUVLexoraLexObj_ActiveTags
{
public:
    static constexpr int c_nAttrs = 1;
    CNUVLexoraLexVariantPtrArrayExAutomat* GetAttr(int) { return &m_ActiveTags; }
    CNUVLexoraLexVariantPtrArrayExAutomatT<c_szActiveTags> m_ActiveTags;
    BOOL m_bEmptyActiveTags = TRUE;
};

// The six groups together: attributes found by key, visited in group order, and an "empty" flag for
// the whole collection.
template <class... GROUPS>
class CNUVLexoraLexObj_SpecCollT : public GROUPS...
{
public:
    // This is a fold over the groups' counts. With the six groups above it is 3+2+3+3+1+1 = 13.
    static constexpr int c_nAttrCount = (GROUPS::c_nAttrs + ...);

    // The attribute of index 0..c_nAttrCount-1, in group order.
    CNUVLexoraLexVariantPtrArrayExAutomat* GetTagAttr(int nIndex)
    {
        // The comma fold runs the lambda once per group, left to right, while nBase accumulates
        // the counts. For example, index 6 misses Previous (0..2) and Start (3..4), then falls in
        // End (5..7) as GetAttr(1), which is m_EndTag. An index out of range leaves the result
        // null.
        CNUVLexoraLexVariantPtrArrayExAutomat* pFound = nullptr;
        int nBase = 0;
        (
            [&] {
                if (!pFound && nIndex >= nBase && nIndex < nBase + GROUPS::c_nAttrs)
                    pFound = static_cast<GROUPS*>(this)->GetAttr(nIndex - nBase);
                nBase += GROUPS::c_nAttrs;
            }(),
            ...);
        return pFound;
    }
    const CNUVLexoraLexVariantPtrArrayExAutomat* GetTagAttr(int nIndex) const
    {
        // The non-const version only reads, so this forwards to it through a const_cast.
        return const_cast<CNUVLexoraLexObj_SpecCollT*>(this)->GetTagAttr(nIndex);
    }
    // The attribute of a lower-cased key such as "start:tag", or null.
    CNUVLexoraLexVariantPtrArrayExAutomat* FindTagAttr(const char* pszLowerKey)
    {
        // This is a linear scan in group order that returns the first attribute whose name equals
        // the key.
        for (int i = 0; i < c_nAttrCount; i++)
        {
            CNUVLexoraLexVariantPtrArrayExAutomat* pAttr = GetTagAttr(i);
            if (std::strcmp(pAttr->GetAttrName(), pszLowerKey) == 0)
                return pAttr;
        }
        return nullptr;
    }
    // Clears the "empty" flags of pAttr, of the group that holds it and of the collection.
    void MarkNotEmpty(CNUVLexoraLexVariantPtrArrayExAutomat* pAttr)
    {
        // The fold visits every group, and only the group whose GetAttr yields the very pointer
        // pAttr has its flag cleared; the other groups keep theirs.
        pAttr->SetEmpty(FALSE);
        (
            [&] {
                // The class derives from each group, so this cast reaches that group's subobject,
                // and comparing pointers identifies the attribute.
                GROUPS* pGroup = static_cast<GROUPS*>(this);
                for (int i = 0; i < GROUPS::c_nAttrs; i++)
                    if (pGroup->GetAttr(i) == pAttr)
                        SetGroupEmpty(pGroup, FALSE);
            }(),
            ...);
        m_bEmptyAll = FALSE;
    }
    // Empties every attribute and sets every "empty" flag.
    void RemoveAllTagAttrs()
    {
        // Every attribute is emptied first, then the fold sets all six group flags.
        for (int i = 0; i < c_nAttrCount; i++)
            GetTagAttr(i)->RemoveAll();
        (SetGroupEmpty(static_cast<GROUPS*>(this), TRUE), ...);
        m_bEmptyAll = TRUE;
    }

    // Copies every "empty" flag of another collection (the attributes' own flags travel with their values).
    void CopyEmptyFlags(const CNUVLexoraLexObj_SpecCollT& other)
    {
        (SetGroupEmpty(static_cast<GROUPS*>(this), GetGroupEmpty(static_cast<const GROUPS*>(&other))), ...);
        m_bEmptyAll = other.m_bEmptyAll;
    }

    // This stays TRUE until MarkNotEmpty runs for any attribute; RemoveAllTagAttrs and
    // CopyEmptyFlags also set it.
    BOOL m_bEmptyAll = TRUE;

private:
    // These overloads are picked by the static type of the group pointer in each fold. A group
    // added to the template arguments needs its own Get/Set pair, or the folds above do not
    // compile.
    static BOOL GetGroupEmpty(const CNUVLexoraLexObj_Previous* p) { return p->m_bEmptyPrevious; }
    static BOOL GetGroupEmpty(const CNUVLexoraLexObj_Start* p) { return p->m_bEmptyStart; }
    static BOOL GetGroupEmpty(const CNUVLexoraLexObj_End* p) { return p->m_bEmptyEnd; }
    static BOOL GetGroupEmpty(const CNUVLexoraLexObj_Token* p) { return p->m_bEmptyToken; }
    static BOOL GetGroupEmpty(const CNUVLexoraLexObj_Skip* p) { return p->m_bEmptySkip; }
    static BOOL GetGroupEmpty(const CNUVLexoraLexObj_ActiveTags* p) { return p->m_bEmptyActiveTags; }
    static void SetGroupEmpty(CNUVLexoraLexObj_Previous* p, BOOL b) { p->m_bEmptyPrevious = b; }
    static void SetGroupEmpty(CNUVLexoraLexObj_Start* p, BOOL b) { p->m_bEmptyStart = b; }
    static void SetGroupEmpty(CNUVLexoraLexObj_End* p, BOOL b) { p->m_bEmptyEnd = b; }
    static void SetGroupEmpty(CNUVLexoraLexObj_Token* p, BOOL b) { p->m_bEmptyToken = b; }
    static void SetGroupEmpty(CNUVLexoraLexObj_Skip* p, BOOL b) { p->m_bEmptySkip = b; }
    static void SetGroupEmpty(CNUVLexoraLexObj_ActiveTags* p, BOOL b) { p->m_bEmptyActiveTags = b; }
};
}
