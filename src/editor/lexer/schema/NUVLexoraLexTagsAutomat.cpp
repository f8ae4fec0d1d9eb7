/*
 * Matches tag words at a text position using two tries. m_words holds the listed strings plus the
 * characters of non-inverted variables; m_not holds the characters of inverted variables.
 * BuildAutomat sizes and fills both tries, then precomputes m_bBytes and the m_arFirstByte table.
 * FindMatchAt takes a byte-only path when every character is one byte and case is kept, and
 * otherwise a character path with case folding. In both paths m_words is walked first; if that
 * gives nothing, one character that m_not lacks is taken as the match. CanStartWith, MayMatchPair
 * and AddPairRow are cheap filters on the first byte or byte pair; they answer "possible" whenever
 * they cannot rule a match out.
 */
#include "editor/lexer/schema/NUVLexoraLexTagsAutomat.h"

#include <algorithm>
#include <iterator>

#include "editor/lexer/schema/NUVLexoraLexVariant.h"

namespace NUVLexoraLexAnalyser
{
namespace
{
// The character at pText[nPos]: its code (folded when bFold), its upper-case alternative (or -1)
// and its length in bytes.
struct CHARCODES
{
    // nFirst is the code looked up first: the two-byte code, the byte, or its lower-case form.
    // nSecond is -1 when there is no distinct upper-case form.
    int nFirst;
    int nSecond;
    int nBytes;
};

inline CHARCODES ReadChar(const NUV_LEX_CHARTABLES& tables, const char* pText, int nPos, int nMaxBytes,
                          BOOL bIgnoreCase)
{
    const BYTE nByte = static_cast<BYTE>(pText[nPos]);
    // A lead byte with a following byte inside nMaxBytes becomes one code, high byte first, and is
    // never folded. For example, bytes 0x82 0xA0 give 0x82A0. A lead byte in the last position is
    // read as a single byte.
    if (tables.arLeadByte[nByte] && nPos + 1 < nMaxBytes)
        return CHARCODES{(nByte << 8) | static_cast<BYTE>(pText[nPos + 1]), -1, 2};
    if (!bIgnoreCase)
        return CHARCODES{nByte, -1, 1};
    // With case ignored, the lower form is probed first and the upper form second. For example,
    // 'A' gives {'a', 'A', 1}.
    const int nLower = tables.arLower[nByte];
    const int nUpper = tables.arUpper[nByte];
    return CHARCODES{nLower, nUpper != nLower ? nUpper : -1, 1};
}

// A walk at an entry that ends at nEnd: TRUE when it stops there, with its result in nResult;
// nBest becomes nEnd when a word ends there.
inline bool StopsAt(const LA_CHAR_NODE& node, int nEnd, int nMaxBytes, BOOL bShortest, int& nBest, int& nResult)
{
    // A negative nNextLevel means nothing follows this node, so the walk ends here. When bShortest
    // is set, the walk also ends at the first word end. Otherwise a word end is recorded in nBest
    // and the walk goes on, unless the text is used up. An nBest of 0 means no match.
    const bool bWordEnd = (node.nFlags & CNUVLexoraLexAutomatWordsMap::c_nWordEnd) != 0;
    if (node.nNextLevel < 0 || (bWordEnd && bShortest))
    {
        nResult = nEnd;
        return true;
    }
    if (bWordEnd)
        nBest = nEnd;
    nResult = nBest;
    return nEnd >= nMaxBytes;
}

// Appends the characters of a variable to a trie, one word per character.
void AddVariableChars(CNUVLexoraLexAutomatWordsMap& trie, const CNUVLexoraLexVariable& variable, BOOL bIgnoreCase,
                      const NUV_LEX_CHARTABLES& tables)
{
    // Each byte of the set becomes its own one-byte word, lowered when case is ignored, so a
    // two-byte character in the set is stored as two separate one-byte words.
    const CString strChars = variable.GetChars();
    for (int i = 0; i < strChars.GetLength(); i++)
    {
        const char ch = strChars[i];
        const char chWord = bIgnoreCase ? static_cast<char>(tables.arLower[static_cast<BYTE>(ch)]) : ch;
        trie.AddWord(&chWord, 1);
    }
}
}

void CNUVLexoraLexTagsAutomat::RemoveAll()
{
    m_words.Reset(0, nullptr);
    m_not.Reset(0, nullptr);
    std::fill(std::begin(m_arFirstByte), std::end(m_arFirstByte), false);
    m_bBytes = false;
}

void CNUVLexoraLexTagsAutomat::BuildAutomat(const CNUVLexoraLexVariant* const* ppVariants, int nCount,
                                            BOOL bIgnoreCase)
{
    // The first pass only counts words so that Reset can size each trie. A string variant adds one
    // word per string, and a variable adds one word per character. Null entries are skipped here
    // and in the second pass alike.
    int nWords = 0;
    int nNotWords = 0;
    for (int i = 0; i < nCount; i++)
    {
        const CNUVLexoraLexVariant* pVariant = ppVariants[i];
        if (!pVariant)
            continue;
        if (pVariant->m_nKind == nuvVarKindStrings)
            nWords += pVariant->m_arStrings.GetSize();
        else if (pVariant->m_nKind == nuvVarKindVariable)
            (pVariant->m_Variable.IsInverted() ? nNotWords : nWords) += pVariant->m_Variable.GetChars().GetLength();
    }
    // The tables are handed to both tries. Later calls read them back through m_words.GetTables().
    std::shared_ptr<const NUV_LEX_CHARTABLES> ptrTables = NUVLexGetCharTables();
    const NUV_LEX_CHARTABLES& tables = *ptrTables;
    m_words.Reset(nWords, ptrTables);
    m_not.Reset(nNotWords, ptrTables);

    CString strWord;
    for (int i = 0; i < nCount; i++)
    {
        const CNUVLexoraLexVariant* pVariant = ppVariants[i];
        if (!pVariant)
            continue;
        if (pVariant->m_nKind == nuvVarKindStrings)
        {
            for (const CString& str : pVariant->m_arStrings)
            {
                strWord = str;
                // Words are lowered so that the lower code, which ReadChar probes first, finds
                // them.
                if (bIgnoreCase)
                    strWord.MakeLower();
                m_words.AddWord(strWord.GetString(), strWord.GetLength());
            }
        }
        else if (pVariant->m_nKind == nuvVarKindVariable)
        {
            AddVariableChars(pVariant->m_Variable.IsInverted() ? m_not : m_words, pVariant->m_Variable, bIgnoreCase,
                             tables);
        }
    }

    // Indexing runs only after both passes, so it covers every word.
    m_words.IndexBytes();
    m_not.IndexBytes();
    // m_bBytes is true when no byte is a lead byte, that is, when every character is one byte.
    // Only then can Walk and FindMatchAt use the byte steps.
    m_bBytes = std::none_of(std::begin(tables.arLeadByte), std::end(tables.arLeadByte), [](bool b) { return b; });
    for (int i = 0; i < 256; i++)
    {
        const BYTE nLower = tables.arLower[i];
        const BYTE nUpper = tables.arUpper[i];
        // The entry is conservative. It is true when m_not has characters (almost any character
        // could match), when the byte is a lead byte (two-byte codes are not looked up by byte
        // here), or when the byte or either of its case forms begins a word. For example, with
        // words {"if"}, both 'i' and 'I' are true.
        m_arFirstByte[i] = !m_not.IsEmpty() || tables.arLeadByte[i] || m_words.FindNode(0, static_cast<WORD>(i)) >= 0 ||
                           m_words.FindNode(0, nLower) >= 0 || m_words.FindNode(0, nUpper) >= 0;
    }
}

int CNUVLexoraLexTagsAutomat::Walk(int nNode, int nEnd, const char* pText, int nMaxBytes, BOOL bShortest,
                                   BOOL bIgnoreCase) const
{
    const NUV_LEX_CHARTABLES& tables = *m_words.GetTables();
    int nBest = 0;
    // nNode is the node already matched, and nEnd is the offset just past it. This loop repeats
    // the stop rules of StopsAt, but moves through byte steps.
    if (m_bBytes && !bIgnoreCase)
    {
        // A byte is a character, looked up as it stands: the usual walk, from step to step
        // without reading the entries.
        const LA_CHAR_NODE& first = m_words.GetNode(nNode);
        int nLevel = first.nNextLevel;
        int nFirst = nLevel > 0 ? m_words.GetFirstStep(nLevel) : 0;
        int nOnly = nLevel > 0 ? m_words.GetOnlyByte(nLevel) : -1;
        int nFlags = first.nFlags;
        for (;;)
        {
            const bool bWordEnd = (nFlags & CNUVLexoraLexAutomatWordsMap::c_nWordEnd) != 0;
            if (nLevel < 0 || (bWordEnd && bShortest))
                return nEnd;
            if (bWordEnd)
                nBest = nEnd;
            if (nEnd >= nMaxBytes)
                return nBest;
            const CNUVLexoraLexAutomatWordsMap::BYTESTEP* pStep = m_words.FindByteStep(nLevel, nFirst, nOnly, static_cast<BYTE>(pText[nEnd]));
            if (!pStep)
                return nBest;
            nLevel = pStep->nNextLevel;
            nFirst = pStep->nNextFirst;
            nOnly = pStep->nNextOnly;
            nFlags = pStep->nFlags;
            nEnd++;
        }
    }
    // This is the character path, with two-byte codes and optional folding, reading one node per
    // step.
    for (;;)
    {
        const LA_CHAR_NODE& node = m_words.GetNode(nNode);
        int nResult = 0;
        if (StopsAt(node, nEnd, nMaxBytes, bShortest, nBest, nResult))
            return nResult;
        const CHARCODES codes = ReadChar(tables, pText, nEnd, nMaxBytes, bIgnoreCase);
        const int nFirst = m_words.FindNode(node.nNextLevel, static_cast<WORD>(codes.nFirst));
        const int nSecond = codes.nSecond >= 0 ? m_words.FindNode(node.nNextLevel, static_cast<WORD>(codes.nSecond)) : -1;
        // When both case forms continue, the folded form is tried first and the other form only if
        // the first gives nothing. The first non-zero result wins even when the other branch would
        // be longer.
        if (nFirst >= 0 && nSecond >= 0)
        {
            int nMatch = Walk(nFirst, nEnd + codes.nBytes, pText, nMaxBytes, bShortest, bIgnoreCase);
            if (!nMatch)
                nMatch = Walk(nSecond, nEnd + codes.nBytes, pText, nMaxBytes, bShortest, bIgnoreCase);
            return nMatch ? nMatch : nBest;
        }
        // When only one form continues, the walk goes on in this loop without recursing.
        nNode = nFirst >= 0 ? nFirst : nSecond;
        if (nNode < 0)
            return nBest;
        nEnd += codes.nBytes;
    }
}

int CNUVLexoraLexTagsAutomat::FindMatchBytes(const char* pText, int nMaxBytes, BOOL bShortest) const
{
    const BYTE nFirst = static_cast<BYTE>(pText[0]);
    const int nNode = m_words.IsEmpty() ? -1 : m_words.FindNode(0, nFirst);
    if (nNode >= 0)
    {
        int nMatch = 0;
        // If no word continues with the next byte, the result is the first byte's own match: 1
        // when its node is a leaf or a word end, otherwise 0. With one byte left, Walk stops at
        // nMaxBytes.
        if (nMaxBytes >= 2 && !m_words.HasPair(nFirst, static_cast<BYTE>(pText[1])))
        {
            // No word goes on with the next byte: the first byte's own match.
            const LA_CHAR_NODE& node = m_words.GetNode(nNode);
            nMatch = node.nNextLevel < 0 || (node.nFlags & CNUVLexoraLexAutomatWordsMap::c_nWordEnd) != 0 ? 1 : 0;
        }
        else
        {
            nMatch = Walk(nNode, 1, pText, nMaxBytes, bShortest, FALSE);
        }
        if (nMatch)
            return nMatch;
    }
    if (m_not.IsEmpty())
        return 0;
    // A one-byte match is given when m_not lacks the byte. For example, if the inverted characters
    // are "abc", 'x' matches 1 byte and 'a' matches 0.
    return m_not.FindNode(0, nFirst) >= 0 ? 0 : 1;
}

int CNUVLexoraLexTagsAutomat::FindMatchAt(const char* pText, int nMaxBytes, BOOL bShortest, BOOL bIgnoreCase) const
{
    if (IsEmpty())
        return 0;
    if (m_bBytes && !bIgnoreCase)
        return FindMatchBytes(pText, nMaxBytes, bShortest);
    const NUV_LEX_CHARTABLES* pTables = m_words.GetTables();
    const CHARCODES codes = ReadChar(*pTables, pText, 0, nMaxBytes, bIgnoreCase);
    if (!m_words.IsEmpty())
    {
        const int nFirst = m_words.FindNode(0, static_cast<WORD>(codes.nFirst));
        const int nSecond = codes.nSecond >= 0 ? m_words.FindNode(0, static_cast<WORD>(codes.nSecond)) : -1;
        // Most walks end at the second character (inside words of the text, most letters begin a
        // tag but no tag goes on with the letter after it). When both characters are single bytes,
        // the pairs of the trie tell that without the walk; what the walk would give then is the
        // match of the first character alone.
        const BOOL bPairs = codes.nBytes == 1 && nMaxBytes >= 2 && !pTables->arLeadByte[static_cast<BYTE>(pText[1])];
        const CHARCODES next = bPairs ? ReadChar(*pTables, pText, 1, nMaxBytes, bIgnoreCase) : CHARCODES{};
        auto WalkFrom = [&](int nNode, int nCode) {
            // Both folds of the next character are checked. If neither pair is in the trie, the
            // result is the first node's own match, measured in bytes.
            if (bPairs && !m_words.HasPair(static_cast<BYTE>(nCode), static_cast<BYTE>(next.nFirst)) &&
                (next.nSecond < 0 || !m_words.HasPair(static_cast<BYTE>(nCode), static_cast<BYTE>(next.nSecond))))
            {
                const LA_CHAR_NODE& node = m_words.GetNode(nNode);
                return node.nNextLevel < 0 || (node.nFlags & CNUVLexoraLexAutomatWordsMap::c_nWordEnd) != 0 ? codes.nBytes : 0;
            }
            return Walk(nNode, codes.nBytes, pText, nMaxBytes, bShortest, bIgnoreCase);
        };
        int nMatch = nFirst >= 0 ? WalkFrom(nFirst, codes.nFirst) : 0;
        if (!nMatch && nSecond >= 0)
            nMatch = WalkFrom(nSecond, codes.nSecond);
        if (nMatch)
            return nMatch;
    }
    // The m_not fallback checks both case forms and returns the character's length, so a two-byte
    // character gives 2.
    if (m_not.IsEmpty())
        return 0;
    if (m_not.FindNode(0, static_cast<WORD>(codes.nFirst)) >= 0 ||
        (codes.nSecond >= 0 && m_not.FindNode(0, static_cast<WORD>(codes.nSecond)) >= 0))
        return 0;
    return codes.nBytes;
}

BOOL CNUVLexoraLexTagsAutomat::FindMatch(const char* pText, int nMaxBytes, BOOL bShortest, BOOL bIgnoreCase,
                                         CString& strMatch) const
{
    // On no match, strMatch is left empty and the result is FALSE.
    const int nBytes = FindMatch(pText, nMaxBytes, bShortest, bIgnoreCase);
    strMatch = nBytes > 0 ? CString(pText, nBytes) : CString();
    return nBytes > 0;
}

BOOL CNUVLexoraLexTagsAutomat::CanStartWith(BYTE nByte, BOOL bIgnoreCase) const
{
    // m_arFirstByte rejects most bytes. After that, m_not or a lead byte always answers TRUE, and
    // otherwise the byte, or its case forms, is looked up at the top level of the trie.
    if (IsEmpty() || !m_arFirstByte[nByte])
        return FALSE;
    if (!m_not.IsEmpty())
        return TRUE;
    const NUV_LEX_CHARTABLES& tables = *m_words.GetTables();
    if (tables.arLeadByte[nByte])
        return TRUE;
    if (!bIgnoreCase)
        return m_words.FindNode(0, nByte) >= 0;
    return m_words.FindNode(0, tables.arLower[nByte]) >= 0 || m_words.FindNode(0, tables.arUpper[nByte]) >= 0;
}

BOOL CNUVLexoraLexTagsAutomat::MayMatchPair(BYTE nFirst, BYTE nNext, BOOL bIgnoreCase) const
{
    uint64_t arRow[4] = {};
    AddPairRow(nFirst, bIgnoreCase, arRow);
    // The row holds 256 bits in four 64-bit words. For example, nNext 65 is bit 1 of arRow[1].
    return ((arRow[nNext >> 6] >> (nNext & 63)) & 1) != 0;
}

void CNUVLexoraLexTagsAutomat::AddPairRow(BYTE nFirst, BOOL bIgnoreCase, uint64_t arRow[4]) const
{
    // Bits are only ever ORed in, so a caller can collect rows from several automata in one array.
    // A byte that cannot begin a match adds nothing.
    if (IsEmpty() || !m_arFirstByte[nFirst])
        return;
    const NUV_LEX_CHARTABLES& tables = *m_words.GetTables();
    auto SetAll = [&]() { std::fill(arRow, arRow + 4, UINT64_MAX); };
    // With m_not, a single character can match without any next byte, and a lead byte's next byte
    // belongs to the same character, so every bit is set.
    if (!m_not.IsEmpty() || tables.arLeadByte[nFirst])
        return SetAll();
    auto Set = [&](int nNext) { arRow[nNext >> 6] |= uint64_t(1) << (nNext & 63); };
    // Every lead byte is allowed as the next byte, because two-byte characters are not checked
    // pair by pair.
    for (int nNext = 0; nNext < 256; nNext++)
        if (tables.arLeadByte[nNext])
            Set(nNext);
    const char chFirst = static_cast<char>(nFirst);
    const CHARCODES first = ReadChar(tables, &chFirst, 0, 1, bIgnoreCase);
    for (const int nCode : {first.nFirst, first.nSecond})
    {
        if (nCode < 0)
            continue;
        const int nNode = m_words.FindNode(0, static_cast<WORD>(nCode));
        if (nNode < 0)
            continue;
        const LA_CHAR_NODE& node = m_words.GetNode(nNode);
        // When the first character is already a match, any next byte may follow, so every bit is
        // set.
        if (node.nNextLevel < 0 || (node.nFlags & CNUVLexoraLexAutomatWordsMap::c_nWordEnd) != 0)
            return SetAll();
        // The next byte as the walk reads it: itself, or folded both ways.
        for (int nNext = 0; nNext < 256; nNext++)
        {
            const BOOL bPair = bIgnoreCase ? m_words.HasPair(static_cast<BYTE>(nCode), tables.arLower[nNext]) ||
                                                 m_words.HasPair(static_cast<BYTE>(nCode), tables.arUpper[nNext])
                                           : m_words.HasPair(static_cast<BYTE>(nCode), static_cast<BYTE>(nNext));
            if (bPair)
                Set(nNext);
        }
    }
}
}
