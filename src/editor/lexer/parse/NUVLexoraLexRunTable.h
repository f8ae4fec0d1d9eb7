// The class trees of a text scheme prepared for parsing: one flat entry per class instance.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "editor/lexer/schema/NUVLexoraLexClassSchema.h"

namespace NUVLexoraLexAnalyser
{
// The tables of MayMatchShortestPair made while one run table is built, by the automata and case
// rule they come from: matchers of the same automata share one.
using NUV_LEX_PAIRTABLES = std::map<std::tuple<const CNUVLexoraLexTagsAutomat*, BOOL, const CNUVLexoraLexTagsAutomat*>,
                                    std::shared_ptr<const std::vector<uint64_t>>>;

// One tag attribute of an instance as the parse matches it: forwards at a position, or backwards
// against the text before a position. Values are bytes; a variable stands for one character.
class CNUVLexoraLexTagMatcher
{
public:
    // Takes the values and the automaton of the attribute (which must outlive the matcher).
    void Prepare(const CNUVLexoraLexVariantPtrArrayExAutomat& attr);
    // Adds the automaton of more values, matched without regard to case by the automaton matches
    // (MatchLongest, MatchShortest) and the first-byte table: the tags that classes ignoring case
    // contribute to a case-sensitive class's active tags.
    void AddNoCase(const CNUVLexoraLexVariantPtrArrayExAutomat& attr);

    // The scheme set the attribute (even when none of its values was accepted).
    BOOL IsSet() const { return m_bSet; }
    // The values are matched without regard to case.
    BOOL IsIgnoreCase() const { return m_bIgnoreCase; }
    BOOL HasValues() const { return !m_arValues.empty(); }
    // Bytes of the value that matches at pText (nAvail bytes readable): the first in the order
    // written; 0 when none does.
    int MatchAt(const char* pText, int nAvail) const
    {
        if (m_arValues.empty() || nAvail <= 0 || !m_arFirst[static_cast<BYTE>(*pText)])
            return 0;
        return MatchAtSlow(pText, nAvail);
    }
    // Bytes of the longest value that matches at pText; 0 when none.
    int MatchLongest(const char* pText, int nAvail) const
    {
        const int n = m_pAutomat ? m_pAutomat->FindMatch(pText, nAvail, FALSE, m_bIgnoreCase) : 0;
        if (!m_pAutomatNoCase || nAvail <= 0 || !IsFirstNoCase(static_cast<BYTE>(*pText)))
            return n;
        return std::max(n, m_pAutomatNoCase->FindMatch(pText, nAvail, FALSE, TRUE));
    }
    // Bytes of the shortest value that matches at pText; 0 when none.
    int MatchShortest(const char* pText, int nAvail) const
    {
        const int n = m_pAutomat ? m_pAutomat->FindMatch(pText, nAvail, TRUE, m_bIgnoreCase) : 0;
        if (!m_pAutomatNoCase || nAvail <= 0 || !IsFirstNoCase(static_cast<BYTE>(*pText)))
            return n;
        const int nNoCase = m_pAutomatNoCase->FindMatch(pText, nAvail, TRUE, TRUE);
        return n && (!nNoCase || n < nNoCase) ? n : nNoCase;
    }
    // Builds the table of MayMatchShortestPair (for the attribute that a scan tests at every byte),
    // or takes the one of pTables made from the same automata (pTables may be null).
    void PreparePairs(NUV_LEX_PAIRTABLES* pTables);
    // FALSE only when MatchShortest is 0 at every text that begins with the bytes nFirst, nNext;
    // always TRUE without PreparePairs.
    bool MayMatchShortestPair(BYTE nFirst, BYTE nNext) const
    {
        const size_t nBit = (static_cast<size_t>(nFirst) << 8) | nNext;
        return !m_pPairs || ((m_pPairs[nBit >> 6] >> (nBit & 63)) & 1) != 0;
    }
    // Bytes of the longest value with which the nBack bytes before pText end; 0 when none.
    int MatchBefore(const char* pText, int nBack) const
    {
        // Most bytes end no value: one table look-up turns them away.
        if (m_arValues.empty() || nBack <= 0 || !m_arLast[static_cast<BYTE>(pText[-1])])
            return 0;
        return MatchBeforeSlow(pText, nBack);
    }
    // TRUE when a match may begin with the byte.
    BOOL CanStartWith(BYTE nByte) const { return m_arFirst[nByte]; }
    const bool* GetFirstByteTable() const { return m_arFirst; }
    // The bits of MayMatchShortestPair (bit nFirst * 256 + nNext), or null when not prepared.
    const uint64_t* GetPairTable() const { return m_pPairs; }
    // Bytes of the longest value (a variable counts 2: one character of up to two bytes).
    int GetMaxBytes() const { return m_nMaxBytes; }

private:
    struct VALUE
    {
        std::string str;          // a string value (lower-cased when case is ignored); empty for a variable
        int nVariable = 0;        // NUVLexoraVariableID of a variable
        BOOL bNot = FALSE;        // an inverted variable
        uint64_t arChars[4] = {}; // bits of the variable's characters (never byte 0)
        bool IsInSet(BYTE nByte) const { return ((arChars[nByte >> 6] >> (nByte & 63)) & 1) != 0; }
    };

    int MatchAtSlow(const char* pText, int nAvail) const;
    int MatchBeforeSlow(const char* pText, int nBack) const;
    bool IsFirstNoCase(BYTE nByte) const { return ((m_arFirstNoCase[nByte >> 6] >> (nByte & 63)) & 1) != 0; }
    // The string value's bytes stand at pText (under the case rule); the caller checked the length.
    BOOL IsValueAt(const VALUE& value, const char* pText) const;
    // Bytes of the character at pText when it passes the variable's test, else 0.
    int MatchVariable(const VALUE& value, const char* pText, int nAvail) const;

    std::vector<VALUE> m_arValues;
    const CNUVLexoraLexTagsAutomat* m_pAutomat = nullptr;
    const CNUVLexoraLexTagsAutomat* m_pAutomatNoCase = nullptr;   // see AddNoCase
    const NUV_LEX_CHARTABLES* m_pTables = nullptr;
    std::shared_ptr<const NUV_LEX_CHARTABLES> m_ptrTables;
    BOOL m_bIgnoreCase = FALSE;
    BOOL m_bSet = FALSE;
    int m_nMaxBytes = 0;
    bool m_arFirst[256] = {};
    bool m_arLast[256] = {};          // TRUE for every byte with which a value may end (MatchBefore)
    uint64_t m_arFirstNoCase[4] = {};   // bits of the first bytes of the AddNoCase values
    // 65536 bits, see MayMatchShortestPair; null when not prepared. m_pPairs points into m_ptrPairs.
    std::shared_ptr<const std::vector<uint64_t>> m_ptrPairs;
    const uint64_t* m_pPairs = nullptr;
};

// One class instance of the trees.
struct NUV_LEX_RUNCLASS
{
    CNUVLexoraLexClass* pClass = nullptr;   // owned by the class schema's trees
    int nParent = -1;                       // entry of the runtime parent; -1 for a root
    int nNameId = 0;                        // the class name, numbered without regard to case
    int nBuddy = -1;                        // the same place in the other forest (full <-> background), or -1
    BOOL bBackground = FALSE;
    BOOL bFile = FALSE;

    BOOL bHasPrevious = FALSE;
    BOOL bHasStart = FALSE;
    BOOL bHasEnd = FALSE;
    std::vector<int> arPrevClasses, arStartClasses, arEndClasses;   // name ids
    BOOL bPrevClassSet = FALSE, bStartClassSet = FALSE, bEndClassSet = FALSE;
    CNUVLexoraLexTagMatcher prevTag, prevSeparators, startTag, tokenTag, tokenStartSeparators,
        tokenEndSeparators, skipTag, endTag, endSeparators, activeTags;
    BOOL bToken = FALSE;
    BOOL bRestart = TRUE;
    BOOL bEndClassParentThis = FALSE;
    int nCollapsable = 0;
    CString strCollapsedText;
    NUV_EDIT_TEXTATTRIBUTES attr;

    // The classes tried inside a block of this one, in order: children, dynamic children, itself.
    std::vector<int> arChildren;
    // Per first byte, the children (bit i for arChildren[i]) that may start there; empty when
    // there are more than 64 children (all are tried).
    std::vector<uint64_t> arStartMask;
    uint64_t nAlwaysMask = 0;    // children that may start at any byte
};

// The full and background forests of a class schema as one table of entries. Built under the
// text schema's locks after the class schema was built; read-only while parsing.
class CNUVLexoraLexRunTable
{
public:
    // Entries of the background forest come first, then those of the full forest.
    void Build(CNUVLexoraLexClassSchema& schema);
    // Refreshes the text attributes after a theme was applied.
    void RefreshAttributes();

    int GetCount() const { return static_cast<int>(m_arEntries.size()); }
    const NUV_LEX_RUNCLASS& Get(int nEntry) const { return m_arEntries[static_cast<size_t>(nEntry)]; }
    // The root entries of one forest, in the order of the schema's roots.
    const std::vector<int>& GetRoots(BOOL bBackground) const { return bBackground ? m_arBgRoots : m_arFullRoots; }
    // Index of child entry nChild in the trial list of nParent, or -1.
    int FindChildSlot(int nParent, int nChild) const;
    // Bytes that deciding at a position may look at after it (tags, words and separators).
    int GetMaxLookAhead() const { return m_nMaxLookAhead; }
    // Bytes that a test may look at before a position, or -1 when a run of separators is skipped
    // (bounded by the iterator's look-behind only).
    int GetMaxLookBehind() const { return m_nMaxLookBehind; }
    const CString& GetClassName(int nNameId) const { return m_arNames[static_cast<size_t>(nNameId)]; }

private:
    int AddTree(CNUVLexoraLexClass* pClass, int nParent, BOOL bBackground);
    void Prepare(NUV_LEX_RUNCLASS& entry, NUV_LEX_PAIRTABLES& pairTables);
    int GetNameId(const CString& strName);

    std::vector<NUV_LEX_RUNCLASS> m_arEntries;
    std::vector<int> m_arBgRoots, m_arFullRoots;
    std::vector<CString> m_arNames;   // lower-cased
    std::unordered_map<CString, int> m_mapNameIds;   // a lower-cased name's index in m_arNames
    int m_nMaxLookAhead = 0;
    int m_nMaxLookBehind = 0;
};
}
