/*
 * Implements a lexer class built from scheme properties: SetProp sends each property to the
 * parent/children settings, to a tag-attribute list of variants, or to a plain attribute map keyed
 * by lower-cased names. Flags and text attributes read from that map are computed on first use and
 * reset on every attribute change or reparenting, since deep lookups follow the runtime parent
 * chain. AddChild links children through counted pointers and gives each a plain back-pointer,
 * which DetachChildren clears. CollectActiveTags visits children before their parent, so each
 * class can merge its children's leading tags into its own active-tags list before adding its skip
 * and end tags and building automata.
 */
#include "editor/lexer/schema/NUVLexoraLexClass.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
namespace
{

// Strings and variable names already in an active-tags list.
struct ACTIVESEEN
{
    // Strings and variable names are tracked in separate sets, so a string and a variable with the
    // same text are both kept.
    std::unordered_set<std::string_view> setStrings;
    std::unordered_set<std::string_view> setVariables;
};

// Adds every string and variable of the first nCount variants of an attribute (all when -1) to
// the active tags, one variant each; with pSeen, values already present are skipped. The views in
// pSeen point into variants, which are never changed once shared and which the attributes keep alive.
void AddActiveValues(CNUVLexoraLexVariantPtrArrayExAutomat& active, const CNUVLexoraLexVariantPtrArrayExAutomat& attr,
                     ACTIVESEEN* pSeen, int nCount = -1)
{
    // A non-negative nCount takes only a prefix of the list; for a child's list this is its
    // leading tags.
    const int nVariants = nCount < 0 ? attr.GetSize() : nCount;
    for (int i = 0; i < nVariants; i++)
    {
        const CNUVLexoraLexVariantPtr& ptrVariant = attr.GetAt(i);
        // A variant holding a single string is shared as it is rather than copied.
        if (ptrVariant->m_nKind == nuvVarKindStrings && ptrVariant->m_arStrings.GetSize() == 1)
        {
            if (!pSeen || pSeen->setStrings.insert(ptrVariant->m_arStrings[0].View()).second)
                active.Add(ptrVariant);
        }
        else if (ptrVariant->m_nKind == nuvVarKindStrings)
        {
            // A variant with several strings is split into one-string variants, so each tag
            // becomes its own entry.
            for (const CString& str : ptrVariant->m_arStrings)
                if (!pSeen || pSeen->setStrings.insert(str.View()).second)
                    active.Add(CNUVLexoraLexVariant::NewString(str));
        }
        else if (ptrVariant->m_nKind == nuvVarKindVariable)
        {
            if (!pSeen || pSeen->setVariables.insert(ptrVariant->m_Variable.m_strName.View()).second)
                active.Add(ptrVariant);
        }
    }
}
}

// Parses like C: leading spaces and tabs, an optional sign, "0x" for hex and a leading 0 for
// octal; the first digit outside the base ends the number. For example, "-0x1F" gives -31 and
// "019" gives 1.
int NUVLexParseInteger(const CString& strValue)
{
    const std::string& s = strValue.Str();
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        i++;
    BOOL bNegative = FALSE;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        bNegative = s[i++] == '-';
    int nBase = 10;
    // Hex is chosen only when a hex digit follows "0x"; otherwise "0x" parses as octal 0 and stops
    // at 'x'.
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X') &&
        std::isxdigit(static_cast<unsigned char>(i + 2 < s.size() ? s[i + 2] : 0)))
    {
        nBase = 16;
        i += 2;
    }
    else if (i < s.size() && s[i] == '0')
    {
        // The leading zero is not skipped; it is read as an octal digit and adds nothing.
        nBase = 8;
    }
    uint64_t nValue = 0;
    for (; i < s.size(); i++)
    {
        const int nDigit = NUVLexHexDigit(s[i]);
        if (nDigit < 0 || nDigit >= nBase)
            break;
        nValue = nValue * static_cast<uint64_t>(nBase) + static_cast<uint64_t>(nDigit);
        // Saturating at 32 bits keeps further digits from overflowing the 64-bit sum.
        if (nValue > 0xFFFFFFFFull)
            nValue = 0xFFFFFFFFull;
    }
    // The sign is applied in unsigned arithmetic and the bit pattern is then taken as int, so
    // "0xFFFFFFFF" gives -1 and "-2147483648" gives INT_MIN.
    uint32_t nResult = static_cast<uint32_t>(nValue);
    if (bNegative)
        nResult = 0u - nResult;
    return static_cast<int>(nResult);
}

CNUVLexoraLexClass::~CNUVLexoraLexClass()
{
    DetachChildren();
}

// Only children whose back-pointer is this class are cleared; a child that has since been linked
// to another parent keeps its link.
void CNUVLexoraLexClass::DetachChildren()
{
    for (CNUVLexoraLexClassPtr& ptr : m_arChildren)
        if (ptr && ptr->m_Parent.pRuntimeParent == this)
            ptr->m_Parent.pRuntimeParent = nullptr;
    for (CNUVLexoraLexClassPtr& ptr : m_arChildrenDyn)
        if (ptr && ptr->m_Parent.pRuntimeParent == this)
            ptr->m_Parent.pRuntimeParent = nullptr;
}

// "name" gives a class-names variant holding this class's own name. Any other name must be a tag
// attribute; the result points at that list inside this class and does not read the plain
// attribute map.
CNUVLexoraLexVariantPtr CNUVLexoraLexClass::QueryAttribute(const CString& strName)
{
    const CString strLower = NUVLexLower(NUVLexTrimmed(strName));
    if (strLower == "name")
    {
        CStringArray arName;
        arName.Add(m_strName);
        return CNUVLexoraLexVariant::NewClassNames(arName);
    }
    CNUVLexoraLexVariantPtrArrayExAutomat* pAttr = FindTagAttr(strLower);
    if (!pAttr)
        return nullptr;
    auto ptr = NUVMakeShared<CNUVLexoraLexVariant>();
    ptr->m_nKind = nuvVarKindTagAttr;
    ptr->m_pObject = pAttr;
    return ptr;
}

BOOL CNUVLexoraLexClass::IsCaseSensitive()
{
    // -1 means not yet computed. Two threads may both compute the value, but they store the same
    // result from the same attributes.
    int n = m_nCaseSensitive.load(std::memory_order_relaxed);
    if (n < 0)
    {
        // Looked up through the runtime parents; a missing, non-integer or non-positive value
        // makes the class ignore case.
        n = GetAttributeInt("CaseSensitive", TRUE, 0) > 0 ? 1 : 0;
        m_nCaseSensitive.store(n, std::memory_order_relaxed);
    }
    return n;
}

int CNUVLexoraLexClass::IsCollapsable()
{
    int n = m_nCollapsable.load(std::memory_order_relaxed);
    if (n < 0)
    {
        // Read from this class only. Negative values become 0 and positive values are kept as they
        // are, not reduced to 1.
        n = GetAttributeInt("Collapsable", FALSE, 0);
        if (n < 0)
            n = 0;
        m_nCollapsable.store(n, std::memory_order_relaxed);
    }
    return n;
}

BOOL CNUVLexoraLexClass::IsRestartRunLoop()
{
    int n = m_nRestartRunLoop.load(std::memory_order_relaxed);
    if (n < 0)
    {
        // Read from this class only; a class without the attribute restarts, since the default is
        // TRUE.
        n = GetAttributeBool("RestartRunLoop", FALSE, TRUE) ? 1 : 0;
        m_nRestartRunLoop.store(n, std::memory_order_relaxed);
    }
    return n;
}

BOOL CNUVLexoraLexClass::IsEndClassParentThis()
{
    int n = m_nEndClassParentThis.load(std::memory_order_relaxed);
    if (n < 0)
    {
        n = 0;
        // SetPropSimple always stores this key as a string list, so a single unquoted "this" is
        // found here.
        const CNUVLexoraLexVariantPtr ptr = GetAttribute("End:Class:Parent", FALSE);
        if (ptr && ptr->m_nKind == nuvVarKindStrings)
            for (const CString& str : ptr->m_arStrings)
                if (NUVLexTrimmed(str).CompareNoCase("this") == 0)
                    n = 1;
        m_nEndClassParentThis.store(n, std::memory_order_relaxed);
    }
    return n;
}

void CNUVLexoraLexClass::ResetCachedFlags()
{
    // The flags are atomics, but the text attributes form a struct and are guarded by their own
    // mutex.
    m_nCaseSensitive.store(-1);
    m_nCollapsable.store(-1);
    m_nRestartRunLoop.store(-1);
    m_nEndClassParentThis.store(-1);
    std::lock_guard<std::mutex> lock(m_mutexTextAttr);
    m_bTextAttrValid = FALSE;
}

void CNUVLexoraLexClass::GetTextAttributes(NUV_EDIT_TEXTATTRIBUTES& attr)
{
    NUV_EDIT_TEXTATTRIBUTES own;
    {
        std::lock_guard<std::mutex> lock(m_mutexTextAttr);
        if (!m_bTextAttrValid)
        {
            // Colours are looked up through the runtime parents; a missing or non-integer value
            // stays NUV_COLOR_NOTSET.
            auto Colour = [this](const char* pszName) {
                const CNUVLexoraLexVariantPtr ptr = GetAttribute(pszName, TRUE);
                return ptr && ptr->m_nKind == nuvVarKindInt ? static_cast<COLORREF>(ptr->m_nValue) : NUV_COLOR_NOTSET;
            };
            m_textAttr.clrFG = Colour("txt:colorFG");
            m_textAttr.clrBK = Colour("txt:colorBK");
            m_textAttr.clrSelFG = Colour("txt:colorSelFG");
            m_textAttr.clrSelBK = Colour("txt:colorSelBK");
            // Bold, italic and underline are read from this class only.
            m_textAttr.nWeight = GetAttributeInt("txt:Bold", FALSE, 0) ? 700 : NUV_ATTR_NOTSET;
            m_textAttr.nItalic = GetAttributeInt("txt:Italic", FALSE, 0) ? 1 : NUV_ATTR_NOTSET;
            m_textAttr.nUnderline = GetAttributeInt("txt:Underline", FALSE, 0) ? 1 : NUV_ATTR_NOTSET;
            m_bTextAttrValid = TRUE;
        }
        // The snapshot is copied under the lock, so the merge below is not affected by a
        // concurrent reset.
        own = m_textAttr;
    }
    // Colours override the caller's values only when set. Weight, italic and underline below are
    // always written, even when they are NUV_ATTR_NOTSET.
    if (own.clrFG != NUV_COLOR_NOTSET)
        attr.clrFG = own.clrFG;
    if (own.clrBK != NUV_COLOR_NOTSET)
        attr.clrBK = own.clrBK;
    if (own.clrSelFG != NUV_COLOR_NOTSET)
        attr.clrSelFG = own.clrSelFG;
    if (own.clrSelBK != NUV_COLOR_NOTSET)
        attr.clrSelBK = own.clrSelBK;
    attr.nWeight = own.nWeight;
    attr.nItalic = own.nItalic;
    attr.nUnderline = own.nUnderline;
}

void CNUVLexoraLexClass::Close()
{
    // Children are detached before the arrays are emptied, so no remaining child keeps a pointer
    // to this class.
    DetachChildren();
    m_arChildren.RemoveAll();
    m_arChildrenDyn.RemoveAll();
    m_arChildrenSelf.RemoveAll();
    m_mapAttributes.clear();
    RemoveAllTagAttrs();
    m_ActiveTagsNoCase.RemoveAll();
    m_nActiveStartTags = 0;
    m_Parent.pRuntimeParent = nullptr;
    ResetCachedFlags();
}

CNUVLexoraLexVariantPtr CNUVLexoraLexClass::GetAttribute(const CString& strName, BOOL bDeep) const
{
    const CString strLower = NUVLexLower(strName);
    // With bDeep the search walks the runtime parents, and the nearest class that holds the name
    // wins.
    for (const CNUVLexoraLexClass* pClass = this; pClass; pClass = bDeep ? pClass->m_Parent.pRuntimeParent : nullptr)
    {
        auto it = pClass->m_mapAttributes.find(strLower);
        if (it != pClass->m_mapAttributes.end())
            return it->second;
    }
    return nullptr;
}

BOOL CNUVLexoraLexClass::GetAttributeBool(const CString& strName, BOOL bDeep, BOOL bDefault) const
{
    const CNUVLexoraLexVariantPtr ptr = GetAttribute(strName, bDeep);
    // A string-valued attribute gives the default, as a missing one does.
    return ptr && ptr->m_nKind == nuvVarKindInt ? ptr->m_nValue != 0 : bDefault;
}

int CNUVLexoraLexClass::GetAttributeInt(const CString& strName, BOOL bDeep, int nDefault) const
{
    const CNUVLexoraLexVariantPtr ptr = GetAttribute(strName, bDeep);
    return ptr && ptr->m_nKind == nuvVarKindInt ? ptr->m_nValue : nDefault;
}

void CNUVLexoraLexClass::SetAttribute(const CString& strName, const CNUVLexoraLexVariantPtr& ptrValue)
{
    // A null value removes the entry. Keys are lower-cased because GetAttribute lowers the names
    // it looks up.
    if (ptrValue)
        m_mapAttributes[NUVLexLower(strName)] = ptrValue;
    else
        m_mapAttributes.erase(NUVLexLower(strName));
    ResetCachedFlags();
}

BOOL CNUVLexoraLexClass::SetPropParentChildren(const NUV_EDIT_LEXPROPINFO& prop)
{
    if (prop.arPropName.IsEmpty())
        return FALSE;
    const CString& strFirst = prop.arPropName[0];
    // Accepts "parent", "parent:file" and "parent:dyn"; any other second part returns FALSE, so
    // the property goes on to the other setters.
    if (NUVLexIsKeyword(strFirst, "parent"))
    {
        int nKind = nuvParentNamed;
        if (prop.arPropName.GetSize() > 1)
        {
            const CString& strSecond = prop.arPropName[1];
            if (NUVLexIsKeyword(strSecond, "file"))
                nKind = nuvParentFile;
            else if (NUVLexIsKeyword(strSecond, "dyn"))
                nKind = nuvParentDyn;
            else
                return FALSE;
        }
        m_Parent.nKind = nKind;
        m_Parent.arNames.RemoveAll();
        for (const CString& strValue : prop.arPropValue)
            m_Parent.arNames.Add(NUVLexTrimmed(strValue));
        return TRUE;
    }
    if (NUVLexIsKeyword(strFirst, "children"))
    {
        m_arChildrenNames.RemoveAll();
        // No values, or a first value of "0" (as in "children = 0"), means the class has no
        // children.
        if (prop.arPropValue.IsEmpty() || NUVLexTrimmed(prop.arPropValue[0]) == "0")
        {
            m_nChildrenKind = nuvChildrenNone;
            return TRUE;
        }
        m_nChildrenKind = nuvChildrenListed;
        for (const CString& strValue : prop.arPropValue)
            m_arChildrenNames.Add(NUVLexTrimmed(strValue));
        return TRUE;
    }
    return FALSE;
}

BOOL CNUVLexoraLexClass::SetPropSpecial(const NUV_EDIT_LEXPROPINFO& prop)
{
    if (prop.arPropName.IsEmpty())
        return FALSE;
    const CString strKey = NUVLexLower(prop.GetKey());
    CNUVLexoraLexVariantPtrArrayExAutomat* pAttr = FindTagAttr(strKey);
    // Handled here only when the key names a tag attribute other than the active tags, which
    // CollectActiveTags derives.
    if (!pAttr || pAttr == &m_ActiveTags)
        return FALSE;
    // The last key part decides how values are parsed. Values are appended without clearing the
    // list, so repeated properties add up.
    ParseValues(NUVLexTrimmed(prop.arPropName[prop.arPropName.GetUpperBound()]), prop.arPropValue, *pAttr);
    MarkNotEmpty(pAttr);
    return TRUE;
}

BOOL CNUVLexoraLexClass::SetPropSimple(const NUV_EDIT_LEXPROPINFO& prop)
{
    if (prop.arPropValue.IsEmpty())
        return FALSE;
    const CString strKey = NUVLexLower(prop.GetKey());
    // End:Class:Parent is kept as a string list even with one unquoted value, so
    // IsEndClassParentThis can search it.
    const BOOL bEndClassParent = strKey == "end:class:parent";
    if (prop.arPropValue.GetSize() == 1)
    {
        const CString strValue = NUVLexTrimmed(prop.arPropValue[0]);
        if (IsStringValue(strValue))
        {
            // A quoted single value loses its quotes, so 'abc' is stored as abc, with no escape
            // decoding.
            SetAttribute(strKey, CNUVLexoraLexVariant::NewString(strValue.Mid(1, strValue.GetLength() - 2)));
            return TRUE;
        }
        if (!bEndClassParent)
        {
            int nValue = NUVLexParseInteger(strValue);
            // txt:color values written as RRGGBB (for example 0xFF0000) are converted with
            // NUVColorFromRRGGBB.
            if (NUVLexStartsWithNoCase(strKey, "txt:color"))
                nValue = static_cast<int>(NUVColorFromRRGGBB(static_cast<DWORD>(nValue)));
            SetAttribute(strKey, CNUVLexoraLexVariant::NewInt(nValue));
            return TRUE;
        }
    }
    // Several values are stored untrimmed; IsEndClassParentThis trims them itself.
    SetAttribute(strKey, CNUVLexoraLexVariant::NewStrings(prop.arPropValue));
    return TRUE;
}

// Runs of values of the same kind are gathered into one variant. For example, tag = 'a', 'b', @v,
// 'c' gives strings [a, b], then variable @v, then strings [c]. Under a class key, unquoted names
// are gathered, while quoted strings and variables end the run and are dropped.
void CNUVLexoraLexClass::ParseValues(const CString& strLastKeyPart, const CStringArray& arValues,
                                     CNUVLexoraLexVariantPtrArrayExAutomat& attr)
{
    const BOOL bTags = NUVLexIsKeyword(strLastKeyPart, "tag") || NUVLexIsKeyword(strLastKeyPart, "separators");
    const BOOL bClasses = NUVLexIsKeyword(strLastKeyPart, "class");
    CStringArray arGathered;
    int nGatheredKind = nuvVarKindNone;
    auto Flush = [&]() {
        // A flush with nothing gathered adds nothing to the list.
        if (nGatheredKind == nuvVarKindStrings)
            attr.Add(CNUVLexoraLexVariant::NewStrings(arGathered));
        else if (nGatheredKind == nuvVarKindClassNames)
            attr.Add(CNUVLexoraLexVariant::NewClassNames(arGathered));
        arGathered.RemoveAll();
        nGatheredKind = nuvVarKindNone;
    };
    auto Gather = [&](int nKind, const CString& str) {
        if (nGatheredKind != nKind)
            Flush();
        nGatheredKind = nKind;
        arGathered.Add(str);
    };
    for (const CString& strRaw : arValues)
    {
        const CString strValue = NUVLexTrimmed(strRaw);
        if (IsStringValue(strValue))
        {
            // Quoted strings are kept only for tag and separators keys; under other keys they end
            // the run and are dropped.
            if (bTags)
                Gather(nuvVarKindStrings, strValue.Mid(1, strValue.GetLength() - 2));
            else
                Flush();
        }
        else if (IsVariableName(strValue))
        {
            Flush();
            if (bTags)
                attr.Add(CNUVLexoraLexVariant::NewVariable(strValue));
        }
        else if (bClasses && !strValue.IsEmpty())
        {
            Gather(nuvVarKindClassNames, strValue);
        }
        else
        {
            Flush();
        }
    }
    Flush();
}

BOOL CNUVLexoraLexClass::IsStringValue(const CString& strValue) const
{
    const int n = strValue.GetLength();
    // At least two characters are needed, so '' is an empty string but a lone quote is not a
    // string.
    return n > 1 && strValue[0] == '\'' && strValue[n - 1] == '\'';
}

BOOL CNUVLexoraLexClass::IsVariableName(const CString& strValue) const
{
    // A bare "@" is not a variable name.
    return strValue.GetLength() > 1 && strValue[0] == '@';
}

void CNUVLexoraLexClass::PrepareTags()
{
    PrepareTags(nullptr);
}

void CNUVLexoraLexClass::PrepareTags(CNUVLexoraLexAutomatCache* pCache)
{
    // Case handling comes from this class, with a deep lookup; the no-case active list is always
    // built ignoring case.
    const BOOL bIgnoreCase = !IsCaseSensitive();
    for (int i = 0; i < c_nAttrCount; i++)
        GetTagAttr(i)->BuildAutomat(bIgnoreCase, pCache);
    m_ActiveTagsNoCase.BuildAutomat(TRUE, pCache);
}

void CNUVLexoraLexClass::SetProp(const NUV_EDIT_LEXPROPINFO& prop)
{
    // Order matters: parent and children first, then tag attributes, and only what neither takes
    // becomes a plain attribute.
    if (!SetPropParentChildren(prop) && !SetPropSpecial(prop))
        SetPropSimple(prop);
}

void CNUVLexoraLexClass::AddChild(CNUVLexoraLexClass* pChild, BOOL bDyn)
{
    if (!pChild)
        return;
    // A self-reference is recorded once in its own array, without touching the parent link or the
    // reference count.
    if (pChild == this)
    {
        if (m_arChildrenSelf.IsEmpty())
            m_arChildrenSelf.Add(this);
        return;
    }
    // Reparenting changes what deep lookups find, so the child's cached flags are reset. A child
    // added twice is listed twice.
    pChild->m_Parent.pRuntimeParent = this;
    pChild->ResetCachedFlags();
    (bDyn ? m_arChildrenDyn : m_arChildren).Add(CNUVLexoraLexClassPtr::AddRef(pChild));
}

void CNUVLexoraLexClass::CopyFrom(const CNUVLexoraLexClass& src)
{
    // Runtime parent and child links are not copied; a copy must be linked again before deep
    // lookups reach any parent.
    m_strName = src.m_strName;
    m_Parent.nKind = src.m_Parent.nKind;
    m_Parent.arNames.Copy(src.m_Parent.arNames);
    m_nChildrenKind = src.m_nChildrenKind;
    m_arChildrenNames.Copy(src.m_arChildrenNames);
    for (int i = 0; i < c_nAttrCount; i++)
        GetTagAttr(i)->CopyValues(*src.GetTagAttr(i));
    CopyEmptyFlags(src);
    m_nActiveStartTags = src.m_nActiveStartTags;
    m_ActiveTagsNoCase.CopyValues(src.m_ActiveTagsNoCase);
    m_mapAttributes = src.m_mapAttributes;
    ResetCachedFlags();
}

CNUVLexoraLexClassPtr CNUVLexoraLexClass::Clone() const
{
    auto ptr = NUVMakeShared<CNUVLexoraLexClass>();
    ptr->CopyFrom(*this);
    return ptr;
}

void CNUVLexoraLexClass::CopyAttributes(const CNUVLexoraLexClass& src, const CString& strPrefix)
{
    RemoveAttributes(strPrefix);
    const CString strLowerPrefix = NUVLexLower(strPrefix);
    // The prefix is compared with lower-cased keys, and an empty prefix copies every attribute.
    // Matching entries were removed first, so the source's entries replace rather than merge.
    for (const auto& entry : src.m_mapAttributes)
        if (entry.first.Left(strLowerPrefix.GetLength()) == strLowerPrefix)
            m_mapAttributes[entry.first] = entry.second;
    ResetCachedFlags();
}

void CNUVLexoraLexClass::RemoveAttributes(const CString& strPrefix)
{
    const CString strLowerPrefix = NUVLexLower(strPrefix);
    for (auto it = m_mapAttributes.begin(); it != m_mapAttributes.end();)
    {
        if (it->first.Left(strLowerPrefix.GetLength()) == strLowerPrefix)
            it = m_mapAttributes.erase(it);
        else
            ++it;
    }
    ResetCachedFlags();
}

int CNUVLexoraLexClass::GetChildrenInfo(CStringArray* pNames) const
{
    if (pNames)
        pNames->Copy(m_arChildrenNames);
    return m_nChildrenKind;
}

int CNUVLexoraLexClass::CollectActiveTagLists()
{
    return CollectActiveTagsImpl(FALSE);
}

int CNUVLexoraLexClass::CollectActiveTags()
{
    return CollectActiveTagsImpl(TRUE);
}

int CNUVLexoraLexClass::CollectActiveTagsImpl(BOOL bBuildAutomata)
{
    // Children are processed first so that their active lists and leading counts are current when
    // merged below.
    for (CNUVLexoraLexClassPtr& ptr : m_arChildren)
        ptr->CollectActiveTagsImpl(bBuildAutomata);
    for (CNUVLexoraLexClassPtr& ptr : m_arChildrenDyn)
        ptr->CollectActiveTagsImpl(bBuildAutomata);

    m_ActiveTags.RemoveAll();
    ACTIVESEEN setSeen;
    // The reserve size is a guess: this class's start, token and previous tags plus each child's
    // leading count.
    size_t nEstimate = static_cast<size_t>(m_StartTag.GetSize() + m_TokenTag.GetSize() + m_PreviousTag.GetSize());
    for (const CNUVLexoraLexClassPtrArray* pList : {&m_arChildren, &m_arChildrenDyn})
        for (const CNUVLexoraLexClassPtr& ptr : *pList)
            nEstimate += static_cast<size_t>(ptr->m_nActiveStartTags);
    setSeen.setStrings.reserve(nEstimate);
    // When start tags exist, the previous tags and their separators are not used as leading tags.
    if (m_StartTag.GetSize() > 0)
    {
        AddActiveValues(m_ActiveTags, m_StartTag, &setSeen);
    }
    else
    {
        AddActiveValues(m_ActiveTags, m_PreviousTag, &setSeen);
        AddActiveValues(m_ActiveTags, m_PreviousTagSeparators, &setSeen);
    }
    AddActiveValues(m_ActiveTags, m_TokenTag, &setSeen);
    // The leading tags of classes that ignore case, kept apart as well: a scan under this class's
    // rule must not miss where such a class may start.
    const BOOL bIgnoreCase = !IsCaseSensitive();
    m_ActiveTagsNoCase.RemoveAll();
    ACTIVESEEN setSeenNoCase;
    // This class's own leaders join the no-case list only when it ignores case, while the
    // children's no-case lists are always merged.
    if (bIgnoreCase)
        AddActiveValues(m_ActiveTagsNoCase, m_ActiveTags, &setSeenNoCase);
    for (const CNUVLexoraLexClassPtrArray* pList : {&m_arChildren, &m_arChildrenDyn})
    {
        for (const CNUVLexoraLexClassPtr& ptr : *pList)
        {
            // Only the first m_nActiveStartTags entries of each child's list are its leaders; its
            // skip and end tags are left out.
            AddActiveValues(m_ActiveTags, ptr->m_ActiveTags, &setSeen, ptr->m_nActiveStartTags);
            AddActiveValues(m_ActiveTagsNoCase, ptr->m_ActiveTagsNoCase, &setSeenNoCase);
        }
    }
    // The count is taken before the skip and end tags are appended. For example, 3 leaders and 2
    // end tags give a count of 3 and a list of 5.
    m_nActiveStartTags = m_ActiveTags.GetSize();
    m_ActiveTagsNoCase.SetEmpty(m_ActiveTagsNoCase.GetSize() == 0);
    // Skip and end tags are added without the seen sets, so one that equals a leader is listed
    // again.
    AddActiveValues(m_ActiveTags, m_SkipTag, nullptr);
    AddActiveValues(m_ActiveTags, m_EndTag, nullptr);
    AddActiveValues(m_ActiveTags, m_EndSeparators, nullptr);
    m_ActiveTags.SetEmpty(m_ActiveTags.GetSize() == 0);
    m_bEmptyActiveTags = m_ActiveTags.IsEmpty();
    // CollectActiveTagLists passes FALSE here, which fills the lists but builds no automata.
    if (bBuildAutomata)
    {
        m_ActiveTags.BuildAutomat(bIgnoreCase);
        m_ActiveTagsNoCase.BuildAutomat(TRUE);
        m_TokenTag.BuildAutomat(bIgnoreCase);
    }
    return m_nActiveStartTags;
}

CNUVLexoraLexClass* CNUVLexoraLexClass::FindAncestor(const CString& strName) const
{
    // The search starts at the parent, so this class's own name never matches, and names are
    // compared ignoring case.
    for (CNUVLexoraLexClass* p = m_Parent.pRuntimeParent; p; p = p->m_Parent.pRuntimeParent)
        if (p->m_strName.CompareNoCase(strName) == 0)
            return p;
    return nullptr;
}
}
