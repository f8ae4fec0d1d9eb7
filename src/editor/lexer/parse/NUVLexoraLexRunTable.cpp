/*
 * Flattens a class schema into a table of numbered entries and prepares the byte matchers each
 * entry uses. A matcher's Prepare reads strings and character-set variables into a value list with
 * first- and last-byte filters. AddNoCase, which must follow Prepare because Prepare clears it,
 * adds a case-blind automaton, and PreparePairs then builds or reuses a byte-pair bit table. Build
 * adds background roots, then full roots, in preorder, then prepares each entry. It then fills
 * child start masks, pairs background entries with full ones by name, and derives look-ahead and
 * look-behind bounds.
 */
#include "editor/lexer/parse/NUVLexoraLexRunTable.h"

#include <algorithm>
#include <functional>

#include "editor/lexer/schema/NUVLexoraLexClass_file.h"
#include "editor/lexer/schema/NUVLexoraLexText.h"

namespace NUVLexoraLexAnalyser
{
// Every member is reset first, so a matcher can be prepared again for another attribute.
void CNUVLexoraLexTagMatcher::Prepare(const CNUVLexoraLexVariantPtrArrayExAutomat& attr)
{
    m_arValues.clear();
    std::fill(std::begin(m_arFirst), std::end(m_arFirst), false);
    std::fill(std::begin(m_arLast), std::end(m_arLast), false);
    m_bSet = !attr.IsEmpty();
    m_bIgnoreCase = attr.IsIgnoreCase();
    // The automaton is kept as a raw pointer; the attribute's shared automaton must outlive the
    // matcher.
    m_pAutomat = attr.GetSharedAutomat().get();
    m_pAutomatNoCase = nullptr;
    std::fill(std::begin(m_arFirstNoCase), std::end(m_arFirstNoCase), 0);
    m_ptrPairs.reset();
    m_pPairs = nullptr;
    // The character tables are held through the shared pointer, which keeps m_pTables valid for
    // the matcher's life.
    m_ptrTables = NUVLexGetCharTables();
    m_pTables = m_ptrTables.get();
    m_nMaxBytes = 0;
    for (const CNUVLexoraLexVariantPtr& ptr : attr.GetVariants())
    {
        if (ptr->m_nKind == nuvVarKindStrings)
        {
            for (const CString& str : ptr->m_arStrings)
            {
                // Empty strings are skipped, so str[0] and back() below always exist.
                if (str.IsEmpty())
                    continue;
                VALUE value;
                value.str = str.Str();
                // With ignore-case, values are stored lower-cased, and IsValueAt lower-cases the
                // text before comparing.
                if (m_bIgnoreCase)
                    for (char& ch : value.str)
                        ch = static_cast<char>(m_pTables->arLower[static_cast<BYTE>(ch)]);
                const BYTE nFirst = static_cast<BYTE>(value.str[0]);
                m_arFirst[nFirst] = true;
                const BYTE nLast = static_cast<BYTE>(value.str.back());
                m_arLast[nLast] = true;
                if (m_bIgnoreCase)
                {
                    // The table's upper-case form of the first byte is flagged too, so text with
                    // either case passes the first-byte filter.
                    m_arFirst[m_pTables->arUpper[nFirst]] = true;
                    // Text is lower-cased before it is compared: any byte that folds to the last.
                    for (int i = 0; i < 256; i++)
                        if (m_pTables->arLower[i] == nLast)
                            m_arLast[i] = true;
                }
                m_nMaxBytes = std::max(m_nMaxBytes, static_cast<int>(value.str.size()));
                m_arValues.push_back(std::move(value));
            }
        }
        else if (ptr->m_nKind == nuvVarKindVariable && ptr->m_Variable.m_nID != nuvVarUndefined)
        {
            VALUE value;
            value.nVariable = ptr->m_Variable.m_nID;
            value.bNot = ptr->m_Variable.IsInverted();
            const CString strChars = ptr->m_Variable.GetChars();
            // The set is 256 bits in four words: byte ch is bit ch & 63 of word ch >> 6. For
            // example, byte 65 is bit 1 of word 1. NUL is never put in the set.
            for (const char ch : strChars.Str())
                if (ch != 0)
                    value.arChars[static_cast<BYTE>(ch) >> 6] |= uint64_t(1) << (static_cast<BYTE>(ch) & 63);
            // Byte 0 is not flagged; MatchVariable never matches it. An inverted variable flags
            // every byte outside its set.
            for (int i = 1; i < 256; i++)
            {
                if (value.bNot ? !value.IsInSet(static_cast<BYTE>(i)) : value.IsInSet(static_cast<BYTE>(i)))
                    m_arFirst[i] = m_arLast[i] = true;
            }
            // A variable can consume a lead byte and its trail byte as one character
            // (MatchVariable returns 2), so it may need two bytes.
            m_nMaxBytes = std::max(m_nMaxBytes, 2);
            m_arValues.push_back(std::move(value));
        }
    }
    // Whatever the automaton may match first counts too (its case folding and lead bytes).
    if (m_pAutomat)
        for (int i = 1; i < 256; i++)
            if (m_pAutomat->CanStartWith(static_cast<BYTE>(i), m_bIgnoreCase))
                m_arFirst[i] = true;
}

// The case-blind automaton's first bytes go into m_arFirst and into a separate bitmap, which
// PreparePairs checks through IsFirstNoCase. No values are added here; only m_nMaxBytes can grow.
void CNUVLexoraLexTagMatcher::AddNoCase(const CNUVLexoraLexVariantPtrArrayExAutomat& attr)
{
    m_pAutomatNoCase = attr.GetSharedAutomat().get();
    if (!m_pAutomatNoCase)
        return;
    for (int i = 1; i < 256; i++)
    {
        if (m_pAutomatNoCase->CanStartWith(static_cast<BYTE>(i), TRUE))
        {
            m_arFirst[i] = true;
            m_arFirstNoCase[i >> 6] |= uint64_t(1) << (i & 63);
        }
    }
    for (const CNUVLexoraLexVariantPtr& ptr : attr.GetVariants())
    {
        if (ptr->m_nKind == nuvVarKindVariable)
            m_nMaxBytes = std::max(m_nMaxBytes, 2);
        else if (ptr->m_nKind == nuvVarKindStrings)
            for (const CString& str : ptr->m_arStrings)
                m_nMaxBytes = std::max(m_nMaxBytes, str.GetLength());
    }
}

// Entries whose key (automaton, ignore-case, case-blind automaton) matches share one table through
// the map. Without a map, each call builds its own table.
void CNUVLexoraLexTagMatcher::PreparePairs(NUV_LEX_PAIRTABLES* pTables)
{
    const auto key = std::make_tuple(m_pAutomat, m_bIgnoreCase, m_pAutomatNoCase);
    if (pTables)
    {
        const auto it = pTables->find(key);
        if (it != pTables->end())
        {
            m_ptrPairs = it->second;
            m_pPairs = m_ptrPairs->data();
            return;
        }
    }
    // There are 65536 pair bits in 1024 words, one row of 4 words (256 bits) per first byte. Row
    // 65 starts at word 260, and its bit for second byte b is bit b & 63 of word b >> 6 within the
    // row.
    auto ptrPairs = std::make_shared<std::vector<uint64_t>>(65536 / 64, 0);
    for (int nFirst = 0; nFirst < 256; nFirst++)
    {
        const BYTE b = static_cast<BYTE>(nFirst);
        // Rows of bytes that begin nothing stay empty.
        uint64_t* pRow = ptrPairs->data() + static_cast<size_t>(nFirst) * 4;
        if (m_pAutomat && m_pAutomat->CanStartWith(b, m_bIgnoreCase))
            m_pAutomat->AddPairRow(b, m_bIgnoreCase, pRow);
        if (m_pAutomatNoCase && IsFirstNoCase(b) && m_pAutomatNoCase->CanStartWith(b, TRUE))
            m_pAutomatNoCase->AddPairRow(b, TRUE, pRow);
    }
    m_ptrPairs = std::move(ptrPairs);
    m_pPairs = m_ptrPairs->data();
    if (pTables)
        (*pTables)[key] = m_ptrPairs;
}

// Returns how many bytes the variable consumes: 0, 1 or 2. A lead byte followed by a byte that is
// not CR, LF or NUL is one two-byte character that lies outside every set, so only an inverted
// variable takes it, and takes both bytes.
int CNUVLexoraLexTagMatcher::MatchVariable(const VALUE& value, const char* pText, int nAvail) const
{
    const BYTE nByte = static_cast<BYTE>(*pText);
    if (nByte == 0)
        return 0;
    // The nAvail > 1 test comes first so that pText[1] is read only when it is available.
    const BOOL bLead = m_pTables->arLeadByte[nByte] && nAvail > 1 && pText[1] != '\r' && pText[1] != '\n' && pText[1] != 0;
    if (bLead)
        return value.bNot ? 2 : 0;
    const bool bInSet = value.IsInSet(nByte);
    return (value.bNot ? !bInSet : bInSet) ? 1 : 0;
}

// The caller must make sure the value's length in bytes is readable at pText. MatchAtSlow checks
// it against nAvail, MatchBeforeSlow against nBack.
BOOL CNUVLexoraLexTagMatcher::IsValueAt(const VALUE& value, const char* pText) const
{
    const size_t nLen = value.str.size();
    if (!m_bIgnoreCase)
        return std::equal(value.str.begin(), value.str.end(), pText);
    for (size_t i = 0; i < nLen; i++)
        if (static_cast<char>(m_pTables->arLower[static_cast<BYTE>(pText[i])]) != value.str[i])
            return FALSE;
    return TRUE;
}

// Values are tried in list order, and the first one that matches wins, even if a later value would
// match a longer stretch. Returns 0 when none match.
int CNUVLexoraLexTagMatcher::MatchAtSlow(const char* pText, int nAvail) const
{
    for (const VALUE& value : m_arValues)
    {
        if (value.str.empty())
        {
            const int n = MatchVariable(value, pText, nAvail);
            if (n)
                return n;
            continue;
        }
        const int nLen = static_cast<int>(value.str.size());
        if (nLen > nAvail)
            continue;
        if (IsValueAt(value, pText))
            return nLen;
    }
    return 0;
}

// Finds the longest value ending just before pText. Variables look only at pText[-1], as one byte.
// Example: values "b" and "ab" with "xab" before pText give 1, then 2, so 2 is returned.
int CNUVLexoraLexTagMatcher::MatchBeforeSlow(const char* pText, int nBack) const
{
    int nBest = 0;
    for (const VALUE& value : m_arValues)
    {
        if (value.str.empty())
        {
            if (nBack >= 1 && nBest < 1)
            {
                const BYTE nByte = static_cast<BYTE>(pText[-1]);
                const bool bInSet = value.IsInSet(nByte);
                if (nByte != 0 && (value.bNot ? !bInSet : bInSet))
                    nBest = 1;
            }
            continue;
        }
        const int nLen = static_cast<int>(value.str.size());
        // Values no longer than the best so far are skipped, because they cannot improve it.
        if (nLen > nBack || nLen <= nBest)
            continue;
        if (IsValueAt(value, pText - nLen))
            nBest = nLen;
    }
    return nBest;
}

// Names are trimmed and lower-cased first, so "Foo " and "foo" get one id. Ids are given from 0 in
// order of first sight, and m_arNames[id] holds the lowered name.
int CNUVLexoraLexRunTable::GetNameId(const CString& strName)
{
    const CString strLower = NUVLexLower(NUVLexTrimmed(strName));
    const auto [it, bNew] = m_mapNameIds.try_emplace(strLower, static_cast<int>(m_arNames.size()));
    if (bNew)
        m_arNames.push_back(strLower);
    return it->second;
}

namespace
{
// Instances of the tree below pClass, itself included: the entries AddTree makes of it.
size_t CountTree(const CNUVLexoraLexClass& cls)
{
    // Counts the class plus its static and dynamic children, recursively; self children add no
    // entry, just as in AddTree.
    size_t nCount = 1;
    for (const CNUVLexoraLexClassPtr& ptr : cls.GetChildren())
        nCount += CountTree(*ptr);
    for (const CNUVLexoraLexClassPtr& ptr : cls.GetDynamicChildren())
        nCount += CountTree(*ptr);
    return nCount;
}
}

// Adds the class's entry in preorder and returns its index, so every descendant gets a larger
// index than its parent. Children are listed with static ones first, then dynamic ones.
int CNUVLexoraLexRunTable::AddTree(CNUVLexoraLexClass* pClass, int nParent, BOOL bBackground)
{
    const int nEntry = static_cast<int>(m_arEntries.size());
    m_arEntries.emplace_back();
    {
        NUV_LEX_RUNCLASS& entry = m_arEntries.back();
        entry.pClass = pClass;
        entry.nParent = nParent;
        entry.bBackground = bBackground;
        // Only a root of the file class is marked as a file entry; nested instances are not.
        entry.bFile = dynamic_cast<CNUVLexoraLexClass_file*>(pClass) != nullptr && nParent < 0;
        entry.nNameId = GetNameId(pClass->GetName());
    }
    std::vector<int> arChildren;
    for (const CNUVLexoraLexClassPtr& ptr : pClass->GetChildren())
        arChildren.push_back(AddTree(ptr.Get(), nEntry, bBackground));
    for (const CNUVLexoraLexClassPtr& ptr : pClass->GetDynamicChildren())
        arChildren.push_back(AddTree(ptr.Get(), nEntry, bBackground));
    // A class with self children lists its own index among its children, so it can nest inside
    // itself. Pair skips that self slot.
    if (!pClass->GetSelfChildren().IsEmpty())
        arChildren.push_back(nEntry);
    // The children are stored through the index after the recursion, because the recursive calls
    // append entries after this one.
    m_arEntries[static_cast<size_t>(nEntry)].arChildren = std::move(arChildren);
    return nEntry;
}

void CNUVLexoraLexRunTable::Build(CNUVLexoraLexClassSchema& schema)
{
    m_arEntries.clear();
    m_arBgRoots.clear();
    m_arFullRoots.clear();
    m_arNames.clear();
    m_mapNameIds.clear();
    // Entries are large: they are made in place, never moved.
    size_t nEntries = 0;
    for (const BOOL bBackground : {TRUE, FALSE})
        for (const CNUVLexoraLexClassPtr& ptrRoot : schema.GetRoots(bBackground))
            nEntries += CountTree(*ptrRoot);
    // The reserve equals the sum of CountTree over all roots, which is exactly what AddTree adds,
    // so the vector never reallocates.
    m_arEntries.reserve(nEntries);
    // Background roots are added before full ones, so every background entry has a lower index
    // than every full entry.
    for (const CNUVLexoraLexClassPtr& ptrRoot : schema.GetRoots(TRUE))
        m_arBgRoots.push_back(AddTree(ptrRoot.Get(), -1, TRUE));
    for (const CNUVLexoraLexClassPtr& ptrRoot : schema.GetRoots(FALSE))
        m_arFullRoots.push_back(AddTree(ptrRoot.Get(), -1, FALSE));
    // Pair tables are shared only among the entries of this Build.
    NUV_LEX_PAIRTABLES pairTables;
    for (NUV_LEX_RUNCLASS& entry : m_arEntries)
        Prepare(entry, pairTables);
    for (NUV_LEX_RUNCLASS& entry : m_arEntries)
    {
        // Bit i of a 64-bit mask stands for child slot i, so masks are built only for 1 to 64
        // children. Other entries keep an empty arStartMask and a zero nAlwaysMask.
        if (entry.arChildren.empty() || entry.arChildren.size() > 64)
            continue;
        entry.arStartMask.assign(256, 0);
        for (size_t i = 0; i < entry.arChildren.size(); i++)
        {
            const NUV_LEX_RUNCLASS& child = m_arEntries[static_cast<size_t>(entry.arChildren[i])];
            // For example, the child in slot 3 gets bit 8.
            const uint64_t nBit = uint64_t(1) << i;
            const CNUVLexoraLexTagMatcher* pFirst = nullptr;
            // A child started only by class has no start tag and goes to the always mask. A token
            // child is filtered by its token tag, and a child with neither also goes to the always
            // mask.
            if (child.bHasStart)
                pFirst = child.startTag.IsSet() ? &child.startTag : nullptr;
            else if (child.bToken)
                pFirst = &child.tokenTag;
            if (!pFirst)
            {
                // Started by class, or at any position.
                entry.nAlwaysMask |= nBit;
                continue;
            }
            // Bit i is set in arStartMask[b] for each byte b that the child's tag can start with.
            for (int b = 0; b < 256; b++)
                if (pFirst->CanStartWith(static_cast<BYTE>(b)))
                    entry.arStartMask[static_cast<size_t>(b)] |= nBit;
        }
    }

    // Each background instance is a copy of a full one, its children a subsequence of the full
    // one's children: pair them by name, in order.
    std::function<void(int, int)> Pair = [&](int nBg, int nFull) {
        // Buddies are set both ways.
        m_arEntries[static_cast<size_t>(nBg)].nBuddy = nFull;
        m_arEntries[static_cast<size_t>(nFull)].nBuddy = nBg;
        const std::vector<int>& arBg = m_arEntries[static_cast<size_t>(nBg)].arChildren;
        const std::vector<int>& arFull = m_arEntries[static_cast<size_t>(nFull)].arChildren;
        // j only moves forward, so the pairing keeps order. Example: background children named x,
        // z and full children named x, y, z pair x with x and z with z, and y stays unpaired. The
        // first background child with no match left ends the pairing of the rest.
        size_t j = 0;
        for (int nChild : arBg)
        {
            if (nChild == nBg)
                continue;
            while (j < arFull.size() && (arFull[j] == nFull || m_arEntries[static_cast<size_t>(arFull[j])].nNameId !=
                                                                   m_arEntries[static_cast<size_t>(nChild)].nNameId))
                j++;
            if (j == arFull.size())
                break;
            Pair(nChild, arFull[j++]);
        }
    };
    // Roots are paired the same way, by name and in order; the first background root with no match
    // ends the pairing.
    size_t nFull = 0;
    for (int nBgRoot : m_arBgRoots)
    {
        while (nFull < m_arFullRoots.size() &&
               m_arEntries[static_cast<size_t>(m_arFullRoots[nFull])].nNameId != m_arEntries[static_cast<size_t>(nBgRoot)].nNameId)
            nFull++;
        if (nFull == m_arFullRoots.size())
            break;
        Pair(nBgRoot, m_arFullRoots[nFull++]);
    }

    // A token's tag and an end tag are each summed with the separators that may follow them.
    // Example: an end tag of 3 bytes with end separators of 2 gives 5, and 7 after the final + 2.
    m_nMaxLookAhead = 1;
    m_nMaxLookBehind = 1;
    for (const NUV_LEX_RUNCLASS& e : m_arEntries)
    {
        const int nTags = std::max({e.startTag.GetMaxBytes(), e.skipTag.GetMaxBytes(), e.activeTags.GetMaxBytes()});
        m_nMaxLookAhead = std::max({m_nMaxLookAhead, nTags, e.tokenTag.GetMaxBytes() + e.tokenEndSeparators.GetMaxBytes(),
                                    e.endTag.GetMaxBytes() + e.endSeparators.GetMaxBytes()});
        // A previous-tag separator with values makes look-behind unbounded (-1). After that, the
        // else branch keeps it at -1 for every later entry.
        if (e.prevSeparators.HasValues())
            m_nMaxLookBehind = -1;
        else if (m_nMaxLookBehind >= 0)
            m_nMaxLookBehind = std::max({m_nMaxLookBehind, e.prevTag.GetMaxBytes(), e.tokenStartSeparators.GetMaxBytes()});
    }
    // A trie walk may read one character past its longest word.
    m_nMaxLookAhead += 2;
}

// Copies the class's attributes into the entry. Class-name lists become name ids, tags become
// prepared matchers, and the flags below are derived from both.
void CNUVLexoraLexRunTable::Prepare(NUV_LEX_RUNCLASS& entry, NUV_LEX_PAIRTABLES& pairTables)
{
    CNUVLexoraLexClass& cls = *entry.pClass;
    auto Names = [this](const CNUVLexoraLexVariantPtrArrayExAutomat& attr, std::vector<int>& arIds) {
        for (const CNUVLexoraLexVariantPtr& ptr : attr.GetVariants())
            if (ptr->m_nKind == nuvVarKindClassNames)
                for (const CString& str : ptr->m_arStrings)
                    arIds.push_back(GetNameId(str));
    };
    entry.bPrevClassSet = !cls.m_PreviousClass.IsEmpty();
    entry.bStartClassSet = !cls.m_StartClass.IsEmpty();
    entry.bEndClassSet = !cls.m_EndClass.IsEmpty();
    Names(cls.m_PreviousClass, entry.arPrevClasses);
    Names(cls.m_StartClass, entry.arStartClasses);
    Names(cls.m_EndClass, entry.arEndClasses);
    entry.prevTag.Prepare(cls.m_PreviousTag);
    entry.prevSeparators.Prepare(cls.m_PreviousTagSeparators);
    entry.startTag.Prepare(cls.m_StartTag);
    entry.tokenTag.Prepare(cls.m_TokenTag);
    entry.tokenStartSeparators.Prepare(cls.m_TokenStartSeparators);
    entry.tokenEndSeparators.Prepare(cls.m_TokenEndSeparators);
    entry.skipTag.Prepare(cls.m_SkipTag);
    entry.endTag.Prepare(cls.m_EndTag);
    entry.endSeparators.Prepare(cls.m_EndSeparators);
    entry.activeTags.Prepare(cls.m_ActiveTags);
    // AddNoCase runs only when the active tags are not already case-blind, and it follows Prepare,
    // which clears the case-blind automaton. PreparePairs comes last so that its key includes that
    // automaton.
    if (!entry.activeTags.IsIgnoreCase())
        entry.activeTags.AddNoCase(cls.GetActiveTagsNoCase());
    entry.activeTags.PreparePairs(&pairTables);
    entry.bHasPrevious = entry.bPrevClassSet || entry.prevTag.IsSet();
    entry.bHasStart = entry.bStartClassSet || entry.startTag.IsSet();
    // A class that has a start never counts as a token, even if its token tag is set.
    entry.bToken = !entry.bHasStart && entry.tokenTag.IsSet();
    entry.bHasEnd = entry.bEndClassSet || entry.endTag.IsSet() || entry.endSeparators.IsSet();
    entry.bRestart = cls.IsRestartRunLoop();
    entry.bEndClassParentThis = cls.IsEndClassParentThis();
    entry.nCollapsable = cls.IsCollapsable();
    const CNUVLexoraLexVariantPtr ptrText = cls.GetAttribute("CollapsedText", FALSE);
    // When the attribute is missing or not a string, the collapsed text is "[..]".
    entry.strCollapsedText = ptrText && ptrText->m_nKind == nuvVarKindStrings ? ptrText->GetFirstString() : CString("[..]");
    // The attributes are reset first, so fields the class does not set keep their defaults and not
    // an older value.
    entry.attr = NUV_EDIT_TEXTATTRIBUTES();
    cls.GetTextAttributes(entry.attr);
}

// Re-reads only the text attributes of an already built table. Entries, matchers and masks stay as
// they are, and pClass must still point to a live class.
void CNUVLexoraLexRunTable::RefreshAttributes()
{
    for (NUV_LEX_RUNCLASS& entry : m_arEntries)
    {
        entry.attr = NUV_EDIT_TEXTATTRIBUTES();
        entry.pClass->GetTextAttributes(entry.attr);
    }
}

// Returns the slot, which is also the child's bit index in arStartMask, or -1 when nChild is not a
// child of nParent. A child listed twice gives its first slot.
int CNUVLexoraLexRunTable::FindChildSlot(int nParent, int nChild) const
{
    const std::vector<int>& ar = m_arEntries[static_cast<size_t>(nParent)].arChildren;
    for (size_t i = 0; i < ar.size(); i++)
        if (ar[i] == nChild)
            return static_cast<int>(i);
    return -1;
}
}
