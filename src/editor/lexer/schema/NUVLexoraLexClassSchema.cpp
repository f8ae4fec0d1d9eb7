/*
 * Turns the blocks of a scheme into trees of class instances, one tree per class whose parent kind
 * is file, plus a second set of trees for background parsing. LoadClasses fills the pre-build list
 * from the reader's descriptions. Build then expands each file class by asking, again and again,
 * which pre-build classes may nest under a given one through named or dynamic parents, bounded by
 * per-class recurrence depths and by global depth and instance limits. FinishTrees copies the
 * trees without ParseOnScreen subtrees as background roots and prepares active-tag lists and
 * automata on both sets. Clone, ApplyTheme and GetInstanceCount walk the finished trees, while
 * CheckClasses only reports problems in the descriptions.
 */
#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

#include <unordered_set>
#include <vector>

#include "editor/lexer/schema/NUVLexoraColorTheme.h"
#include "editor/lexer/schema/NUVLexoraLexClass_file.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
namespace
{

// What Build needs of one pre-build class, with the names lower-cased once.
struct PREINFO
{
    CString strName;
    int nParentKind = nuvParentNone;
    // Both hold the same lower-cased parent names: the set answers membership tests in
    // GetCandidates, the vector keeps declared order for the ancestor walk.
    std::unordered_set<CString> setParents;
    std::vector<CString> arParents;
    int nChildrenKind = nuvChildrenAny;
    std::unordered_set<CString> setChildren;
};

// Calls fn on every instance of a tree, children before their parent; self references are not visited.
template <class FN>
void ForEachInstance(CNUVLexoraLexClass& instance, FN& fn)
{
    for (const CNUVLexoraLexClassPtr& ptr : instance.GetChildren())
        ForEachInstance(*ptr, fn);
    for (const CNUVLexoraLexClassPtr& ptr : instance.GetDynamicChildren())
        ForEachInstance(*ptr, fn);
    fn(instance);
}

// fn is taken by value here and passed down by reference, so a stateful lambda such as
// GetInstanceCount's counter is one object for the whole walk.
template <class FN>
void ForEachInstance(const CNUVLexoraLexClassPtrArray& arRoots, FN fn)
{
    for (const CNUVLexoraLexClassPtr& ptr : arRoots)
        ForEachInstance(*ptr, fn);
}
}

struct CNUVLexoraLexClassSchema::CANDIDATES
{
    // Each pre-build class has one entry per parent kind, filled on first request and reused for
    // every instance of that class during one Build.
    BOOL bComputed = FALSE;
    std::vector<int> arClasses;  // pre-build indexes, in pre-build order
    BOOL bSelf = FALSE;          // the class may nest in itself
};

struct CNUVLexoraLexClassSchema::BUILDSTATE
{
    std::vector<PREINFO> arPre;
    std::vector<CANDIDATES> arCandidates[2];  // [0] named parents, [1] dynamic parents
    // Per lower-cased class name, how many instances of it lie on the path from the current root
    // to the node being built; cleared for each root and decremented on the way back up.
    std::unordered_map<CString, int> mapPathCount;
    // ClassID values are handed out from here across all roots of one Build, so every instance of
    // a tree gets a distinct number starting at 1.
    int nNextID = 1;
    // Counts roots as well as children and is compared with m_nMaxInstances before each new child.
    int nInstances = 0;
    BOOL bOverflow = FALSE;
};

// Releasing the root lists drops the owning references to the instances; pre-build classes go with
// them.
CNUVLexoraLexClassSchema::~CNUVLexoraLexClassSchema()
{
    RemoveAll();
}

// Only roots are made as file classes (in Build); pre-build classes and child instances are always
// plain.
CNUVLexoraLexClassPtr CNUVLexoraLexClassSchema::NewClass(BOOL bFile)
{
    if (bFile)
        return CNUVLexoraLexClassPtr::Adopt(new CNUVLexoraLexClass_file());
    return NUVMakeShared<CNUVLexoraLexClass>();
}

// Existing pre-build classes and trees are cleared even when arInfos is empty, in which case FALSE
// is returned. Properties are applied in file order, so a later line can replace an earlier one
// through SetProp.
BOOL CNUVLexoraLexClassSchema::LoadClasses(const CNUVLexoraLexClassInfoArray& arInfos)
{
    RemoveAll();
    for (const NUV_EDIT_LEXCLASSINFO& info : arInfos)
    {
        CNUVLexoraLexClassPtr ptrClass = NewClass(FALSE);
        ptrClass->SetName(info.csClassName);
        for (const NUV_EDIT_LEXPROPINFO& prop : info.arPropertyDesc)
            ptrClass->SetProp(prop);
        AddPreBuildClass(ptrClass);
    }
    return !arInfos.IsEmpty();
}

void CNUVLexoraLexClassSchema::AddPreBuildClass(const CNUVLexoraLexClassPtr& ptrClass)
{
    if (!ptrClass)
        return;
    // emplace keeps the first index for a name already present, so with duplicate names (any case)
    // FindPreBuildClass returns the earliest block, though all of them stay in m_arPreBuild.
    m_mapPreBuildIndex.emplace(NUVLexLower(ptrClass->GetName()), m_arPreBuild.GetSize());
    m_arPreBuild.Add(ptrClass);
}

void CNUVLexoraLexClassSchema::RemoveAll()
{
    m_arRoots.RemoveAll();
    m_arBgRoots.RemoveAll();
    m_arPreBuild.RemoveAll();
    m_mapPreBuildIndex.clear();
}

CNUVLexoraLexClassPtr CNUVLexoraLexClassSchema::FindPreBuildClass(const CString& strName) const
{
    auto it = m_mapPreBuildIndex.find(NUVLexLower(strName));
    return it == m_mapPreBuildIndex.end() ? CNUVLexoraLexClassPtr() : m_arPreBuild[it->second];
}

const CNUVLexoraLexClassSchema::CANDIDATES& CNUVLexoraLexClassSchema::GetCandidates(BUILDSTATE& st, int nKindIndex,
                                                                                 int nPre) const
{
    CANDIDATES& cand = st.arCandidates[nKindIndex][static_cast<size_t>(nPre)];
    if (cand.bComputed)
        return cand;
    // Marked before any work so that the early return for a class without children also caches the
    // empty result.
    cand.bComputed = TRUE;
    const PREINFO& inst = st.arPre[static_cast<size_t>(nPre)];
    if (inst.nChildrenKind == nuvChildrenNone)
        return cand;

    std::unordered_set<CString> setAncestors;
    // For dynamic candidates the class's declared ancestors are gathered; a file class has none,
    // so its dynamic candidates come only from names that mention it directly.
    if (nKindIndex == 1 && inst.nParentKind != nuvParentFile)
    {
        // The declared parents, then their declared parents, each class visited once.
        std::vector<CString> arQueue(inst.arParents.begin(), inst.arParents.end());
        setAncestors.insert(arQueue.begin(), arQueue.end());
        for (size_t i = 0; i < arQueue.size(); i++)
        {
            for (const PREINFO& pre : st.arPre)
            {
                // A file class's names are masks, not class names, so the walk neither follows
                // them nor treats them as ancestors; blocks with duplicate names each contribute
                // their parents.
                if (pre.strName != arQueue[i] || pre.nParentKind == nuvParentFile)
                    continue;
                for (const CString& strParent : pre.arParents)
                    if (setAncestors.insert(strParent).second)
                        arQueue.push_back(strParent);
            }
        }
    }

    const int nWantedKind = nKindIndex == 0 ? nuvParentNamed : nuvParentDyn;
    for (size_t k = 0; k < st.arPre.size(); k++)
    {
        const PREINFO& cls = st.arPre[k];
        if (cls.nParentKind != nWantedKind)
            continue;
        // Example: inst "b" declares parent "a"; a dynamic class whose parent is "a" qualifies in
        // "b" through setAncestors even though it never names "b".
        BOOL bQualifies = cls.setParents.count(inst.strName) != 0;
        if (!bQualifies && nKindIndex == 1)
            for (const CString& strParent : cls.arParents)
                if (setAncestors.count(strParent))
                {
                    bQualifies = TRUE;
                    break;
                }
        if (!bQualifies)
            continue;
        // The listed-children filter applies after parent matching, so a listed name only admits a
        // class that also names this one, or for dynamic classes one of its ancestors, as parent.
        if (inst.nChildrenKind == nuvChildrenListed && !inst.setChildren.count(cls.strName))
            continue;
        // A class that matches itself is never a plain candidate; it is attached once, after the
        // other children, as a self reference and not copied.
        if (cls.strName == inst.strName)
            cand.bSelf = TRUE;
        else
            cand.arClasses.push_back(static_cast<int>(k));
    }
    return cand;
}

void CNUVLexoraLexClassSchema::BuildChildren(BUILDSTATE& st, int nKind, CNUVLexoraLexClass* pParent, int nParentPre,
                                             int nDepth) const
{
    if (st.bOverflow)
        return;
    const int nKindIndex = nKind == nuvParentNamed ? 0 : 1;
    // A copy: building children may add entries to the candidate caches.
    const CANDIDATES cand = GetCandidates(st, nKindIndex, nParentPre);
    for (int nPre : cand.arClasses)
    {
        const CNUVLexoraLexClass& preClass = *m_arPreBuild[nPre];
        const CString& strName = st.arPre[static_cast<size_t>(nPre)].strName;
        const CNUVLexoraLexVariantPtr ptrDepth = preClass.GetAttribute("RecurrenceDepth", FALSE);
        // Own integer RecurrenceDepth wins; otherwise the parent's, searched up its runtime
        // ancestors, with 1 as default. Example: with 1, "a" under "b" under "a" is skipped
        // because "a" already counts 1 on the path; with 2 it is built once more, then stopped.
        const int nRecurrence = ptrDepth && ptrDepth->m_nKind == nuvVarKindInt
                                    ? ptrDepth->m_nValue
                                    : pParent->GetAttributeInt("RecurrenceDepth", TRUE, 1);
        int& nCount = st.mapPathCount[strName];
        if (nCount >= nRecurrence)
            continue;
        // Hitting either limit aborts the whole Build, not just this branch: bOverflow makes every
        // pending call return and Build discards all roots.
        if (nDepth >= m_nMaxDepth || st.nInstances >= m_nMaxInstances)
        {
            st.bOverflow = TRUE;
            return;
        }
        nCount++;
        CNUVLexoraLexClassPtr ptrCopy = preClass.Clone();
        ptrCopy->SetAttribute("ClassID", CNUVLexoraLexVariant::NewInt(st.nNextID++));
        st.nInstances++;
        pParent->AddChild(ptrCopy.Get(), nKind == nuvParentDyn);
        // Each new instance receives both its named and its dynamic children, whichever list it
        // joined itself; the path count stays raised while its subtree is built.
        BuildChildren(st, nKind, ptrCopy.Get(), nPre, nDepth + 1);
        BuildChildren(st, nKind == nuvParentNamed ? nuvParentDyn : nuvParentNamed, ptrCopy.Get(), nPre, nDepth + 1);
        st.mapPathCount[strName]--;
        if (st.bOverflow)
            return;
    }
    if (cand.bSelf)
        pParent->AddChild(pParent, nKind == nuvParentDyn);
}

// Returns FALSE when a limit is hit during expansion or when FinishTrees cannot make the
// background copies; in both cases the root list is left empty.
BOOL CNUVLexoraLexClassSchema::Build()
{
    m_arRoots.RemoveAll();
    m_arBgRoots.RemoveAll();

    BUILDSTATE st;
    st.arPre.resize(static_cast<size_t>(m_arPreBuild.GetSize()));
    for (int i = 0; i < m_arPreBuild.GetSize(); i++)
    {
        const CNUVLexoraLexClass& cls = *m_arPreBuild[i];
        PREINFO& pre = st.arPre[static_cast<size_t>(i)];
        pre.strName = NUVLexLower(cls.GetName());
        pre.nParentKind = cls.GetParentInfo().nKind;
        for (const CString& strParent : cls.GetParentInfo().arNames)
        {
            pre.arParents.push_back(NUVLexLower(strParent));
            pre.setParents.insert(pre.arParents.back());
        }
        CStringArray arChildren;
        pre.nChildrenKind = cls.GetChildrenInfo(&arChildren);
        for (const CString& strChild : arChildren)
            pre.setChildren.insert(NUVLexLower(strChild));
    }
    st.arCandidates[0].resize(st.arPre.size());
    st.arCandidates[1].resize(st.arPre.size());

    // Roots follow the pre-build order of file classes; each starts a fresh path count with its
    // own name at 1, so a class of the same name below it obeys the same recurrence rule.
    for (int i = 0; i < m_arPreBuild.GetSize() && !st.bOverflow; i++)
    {
        if (st.arPre[static_cast<size_t>(i)].nParentKind != nuvParentFile)
            continue;
        CNUVLexoraLexClassPtr ptrRoot = NewClass(TRUE);
        ptrRoot->CopyFrom(*m_arPreBuild[i]);
        ptrRoot->SetAttribute("ClassID", CNUVLexoraLexVariant::NewInt(st.nNextID++));
        st.nInstances++;
        st.mapPathCount.clear();
        st.mapPathCount[st.arPre[static_cast<size_t>(i)].strName] = 1;
        BuildChildren(st, nuvParentNamed, ptrRoot.Get(), i, 1);
        BuildChildren(st, nuvParentDyn, ptrRoot.Get(), i, 1);
        m_arRoots.Add(ptrRoot);
    }
    if (st.bOverflow)
    {
        m_arRoots.RemoveAll();
        return FALSE;
    }
    return FinishTrees();
}

// nBudget is shared by the whole copy and lowered once per instance; running below zero makes
// every level return null, so a partial tree is never returned.
CNUVLexoraLexClassPtr CNUVLexoraLexClassSchema::CopyTree(const CNUVLexoraLexClass& src, BOOL bBackground,
                                                         int& nBudget) const
{
    if (--nBudget < 0)
        return nullptr;
    CNUVLexoraLexClassPtr ptrCopy = src.Clone();
    for (int nList = 0; nList < 2; nList++)
    {
        const CNUVLexoraLexClassPtrArray& arChildren = nList == 0 ? src.GetChildren() : src.GetDynamicChildren();
        for (const CNUVLexoraLexClassPtr& ptrChild : arChildren)
        {
            // A child whose own ParseOnScreen is non-zero is left out together with its whole
            // subtree.
            if (bBackground && ptrChild->GetAttributeInt("ParseOnScreen", FALSE, 0) != 0)
                continue;
            CNUVLexoraLexClassPtr ptrChildCopy = CopyTree(*ptrChild, bBackground, nBudget);
            if (!ptrChildCopy)
                return nullptr;
            ptrCopy->AddChild(ptrChildCopy.Get(), nList == 1);
        }
    }
    // A self reference is recreated on the copy itself, never on the source, so the copy does not
    // point into the tree it came from.
    if (!src.GetSelfChildren().IsEmpty())
        ptrCopy->AddChild(ptrCopy.Get(), FALSE);
    return ptrCopy;
}

BOOL CNUVLexoraLexClassSchema::FinishTrees(CNUVLexoraLexAutomatCache* pCache)
{
    CNUVLexoraLexAutomatCache cacheOwn;
    if (!pCache)
        pCache = &cacheOwn;
    m_arBgRoots.RemoveAll();
    // The background copy gets a fresh budget of m_nMaxInstances shared by all roots: a tree of
    // exactly that many instances with no ParseOnScreen fits (budget 1000 to 0), one more fails
    // and clears both root lists.
    int nBudget = m_nMaxInstances;
    for (const CNUVLexoraLexClassPtr& ptrRoot : m_arRoots)
    {
        if (ptrRoot->GetAttributeInt("ParseOnScreen", FALSE, 0) != 0)
            continue;
        CNUVLexoraLexClassPtr ptrCopy = CopyTree(*ptrRoot, TRUE, nBudget);
        if (!ptrCopy)
        {
            m_arRoots.RemoveAll();
            m_arBgRoots.RemoveAll();
            return FALSE;
        }
        m_arBgRoots.Add(ptrCopy);
    }
    // For each set, the active-tag lists of every instance are finished before any automaton is
    // built, since PrepareTags builds from the lists.
    for (const CNUVLexoraLexClassPtrArray* pRoots : {&m_arRoots, &m_arBgRoots})
    {
        for (const CNUVLexoraLexClassPtr& ptrRoot : *pRoots)
            ptrRoot->CollectActiveTagLists();
        ForEachInstance(*pRoots, [pCache](CNUVLexoraLexClass& instance) { instance.PrepareTags(pCache); });
    }
    return TRUE;
}

// The target ends with its own pre-build copies, the same limits, full trees copied from this
// schema with their ClassIDs, and background roots built anew. On failure its pre-build classes
// stay but its roots are empty.
BOOL CNUVLexoraLexClassSchema::Clone(CNUVLexoraLexClassSchema& target) const
{
    if (&target == this)
        return TRUE;
    target.RemoveAll();
    for (const CNUVLexoraLexClassPtr& ptrClass : m_arPreBuild)
        target.AddPreBuildClass(ptrClass->Clone());
    target.m_nMaxInstances = m_nMaxInstances;
    target.m_nMaxDepth = m_nMaxDepth;
    int nBudget = m_nMaxInstances;
    for (const CNUVLexoraLexClassPtr& ptrRoot : m_arRoots)
    {
        CNUVLexoraLexClassPtr ptrCopy = CopyTree(*ptrRoot, FALSE, nBudget);
        if (!ptrCopy)
        {
            target.m_arRoots.RemoveAll();
            return FALSE;
        }
        target.m_arRoots.Add(ptrCopy);
    }
    CNUVLexoraLexAutomatCache cache;
    // Prefilled with this schema's automata, so the target's PrepareTags can reuse the automata of
    // tags that are equal instead of building them again.
    FillAutomatCache(cache);
    return target.FinishTrees(&cache);
}

void CNUVLexoraLexClassSchema::FillAutomatCache(CNUVLexoraLexAutomatCache& cache) const
{
    auto Add = [&cache](CNUVLexoraLexClass& instance) {
        for (int i = 0; i < CNUVLexoraLexClass::c_nAttrCount; i++)
        {
            const auto& ptrAutomat = instance.GetTagAttr(i)->GetSharedAutomat();
            // emplace keeps the first automaton seen for a key; automata without a key are not
            // shared.
            if (ptrAutomat && !ptrAutomat->GetKey().empty())
                cache.emplace(ptrAutomat->GetKey(), ptrAutomat);
        }
    };
    ForEachInstance(m_arRoots, Add);
    ForEachInstance(m_arBgRoots, Add);
}

// Each instance first gets back the "txt:" values of its pre-build class of the same name, so a
// previous theme leaves nothing behind. Theme entries then override them, and a null theme
// restores the scheme values only.
void CNUVLexoraLexClassSchema::ApplyTheme(const CNUVLexoraColorTheme* pTheme)
{
    const CString strPrefix("txt:");
    auto Apply = [&](CNUVLexoraLexClass& instance) {
        instance.RemoveAttributes(strPrefix);
        const CNUVLexoraLexClassPtr ptrPre = FindPreBuildClass(instance.GetName());
        if (ptrPre)
            instance.CopyAttributes(*ptrPre, strPrefix);
        const CNUVLexoraColorInfo* pInfo = pTheme ? pTheme->GetColorInfo(instance.GetName(), TRUE) : nullptr;
        if (!pInfo)
            return;
        for (const auto& entry : pInfo->GetEntries(TRUE))
        {
            const CString strAttr = strPrefix + entry.first;
            DWORD nValue = CNUVLexoraColorInfo::ParseHex(entry.second);
            // Colour entries are read as RRGGBB and converted; other entries such as Bold keep the
            // parsed number as it is.
            if (strAttr.Left(9).CompareNoCase("txt:color") == 0)
                nValue = NUVColorFromRRGGBB(nValue);
            instance.SetAttribute(strAttr, CNUVLexoraLexVariant::NewInt(static_cast<int>(nValue)));
        }
    };
    auto Reset = [](CNUVLexoraLexClass& instance) { instance.ResetCachedFlags(); };
    for (const CNUVLexoraLexClassPtrArray* pRoots : {&m_arRoots, &m_arBgRoots})
    {
        ForEachInstance(*pRoots, Apply);
        // Colours are inherited: every cache is dropped once all instances are done.
        ForEachInstance(*pRoots, Reset);
    }
}

// A value outside 1 to the class constant falls back to that constant, so 0 or a negative number
// means the largest allowed limit, not none.
void CNUVLexoraLexClassSchema::SetBuildLimits(int nMaxInstances, int nMaxDepth)
{
    m_nMaxInstances = nMaxInstances >= 1 && nMaxInstances <= c_nMaxInstances ? nMaxInstances : c_nMaxInstances;
    m_nMaxDepth = nMaxDepth >= 1 && nMaxDepth <= c_nMaxDepth ? nMaxDepth : c_nMaxDepth;
}

// Counts only the instances of the main trees: background copies are not included, and self
// references are not visited.
int CNUVLexoraLexClassSchema::GetInstanceCount() const
{
    int nCount = 0;
    ForEachInstance(m_arRoots, [&nCount](CNUVLexoraLexClass&) { nCount++; });
    return nCount;
}
}

namespace NUVLexoraLexAnalyser
{
// Nothing is built or changed; messages are appended to arMessages, first one per repeated class
// name (case ignored) at the block's start line, then one per value that cannot be resolved.
void CNUVLexoraLexClassSchema::CheckClasses(const CNUVLexoraLexClassInfoArray& arInfos, CStringArray& arMessages)
{
    std::unordered_set<CString> setNames;
    for (const NUV_EDIT_LEXCLASSINFO& info : arInfos)
        if (!setNames.insert(NUVLexLower(info.csClassName)).second)
        {
            CString strMessage;
            strMessage.Format("%s, line %d: the class name is used twice", info.csClassName.GetString(),
                              info.arPropertyDesc.nStartLine);
            arMessages.Add(strMessage);
        }

    // A throwaway class used only to ask which keys are tag attributes and how tag values are
    // classified.
    const CNUVLexoraLexClassPtr ptrProbe = NewClass(FALSE);
    for (const NUV_EDIT_LEXCLASSINFO& info : arInfos)
    {
        for (const NUV_EDIT_LEXPROPINFO& prop : info.arPropertyDesc)
        {
            auto Report = [&](const char* pszWhat, const CString& strValue) {
                CString strMessage;
                strMessage.Format("%s, line %d: %s %s of %s", info.csClassName.GetString(), prop.nLine, pszWhat,
                                  strValue.GetString(), prop.GetKey().GetString());
                arMessages.Add(strMessage);
            };
            if (prop.arPropName.IsEmpty())
                continue;
            const CString strKey = NUVLexLower(prop.GetKey());
            const CString strFirst = NUVLexLower(NUVLexTrimmed(prop.arPropName[0]));
            const CString strLast = NUVLexLower(NUVLexTrimmed(prop.arPropName[prop.arPropName.GetUpperBound()]));
            // "_active_tags" is produced by CollectActiveTags, so its values in a scheme are not
            // checked as tags.
            const BOOL bTagKey = ptrProbe->FindTagAttr(strKey) != nullptr && strKey != c_szActiveTags;
            // Keys whose values are class names: parent and parent:dyn (parent:file holds masks),
            // children unless its only value is "0", and a tag key ending in "class".
            const BOOL bNames = strKey == "parent" || strKey == "parent:dyn" ||
                                (strFirst == "children" && !(prop.arPropValue.GetSize() == 1 &&
                                                             NUVLexTrimmed(prop.arPropValue[0]) == "0")) ||
                                (bTagKey && strLast == "class");
            for (const CString& strRaw : prop.arPropValue)
            {
                const CString strValue = NUVLexTrimmed(strRaw);
                if (bNames)
                {
                    // Names are checked against every block of the text, so a reference to a block
                    // defined later is accepted.
                    if (!setNames.count(NUVLexLower(strValue)))
                        Report("no class is named", strValue);
                    continue;
                }
                if (!bTagKey)
                    continue;
                // Under a tag key, "tag" and "separators" accept quoted strings and defined
                // @variables; every value under any other ending, such as "start:xyz", is reported
                // as ignored.
                const BOOL bTags = strLast == "tag" || strLast == "separators";
                if (bTags && ptrProbe->IsVariableName(strValue))
                {
                    if (CNUVLexoraLexVariable(strValue).m_nID == nuvVarUndefined)
                        Report("undefined variable", strValue);
                }
                else if (!bTags || !ptrProbe->IsStringValue(strValue))
                {
                    Report("ignored value", strValue);
                }
            }
        }
    }
}
}
