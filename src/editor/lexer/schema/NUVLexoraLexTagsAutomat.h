// The words automaton of one tag attribute: matches its strings and character variables at a position.
#pragma once

#include <cstdint>
#include <string>

#include "editor/lexer/schema/NUVLexoraLexAutomatWordsMap.h"
#include "framework/base/String.h"

namespace NUVLexoraLexAnalyser
{
class CNUVLexoraLexVariant;

// Two tries built from the values of a tag attribute: the words trie (strings, and the characters
// of plain variables) and the "not" trie (the characters of inverted variables such as @alpha:not).
// Building is not thread-safe; matching only reads and may run on several threads at once.
class CNUVLexoraLexTagsAutomat
{
public:
    CNUVLexoraLexTagsAutomat() = default;

    // Rebuilds both tries from string and variable variants (other kinds contribute nothing);
    // with bIgnoreCase every word is lower-cased first.
    void BuildAutomat(const CNUVLexoraLexVariant* const* ppVariants, int nCount, BOOL bIgnoreCase);
    void RemoveAll();
    BOOL IsEmpty() const { return m_words.IsEmpty() && m_not.IsEmpty(); }

    // Length in bytes of the word that begins at pText (nMaxBytes bytes readable), or 0 when none
    // does. Longest mode takes the longest word; bShortest stops at the first word that ends. With
    // bIgnoreCase a character is looked up lower-cased, then upper-cased when that finds nothing.
    // When no word matches and there is a "not" trie, a character that is not in it is a match of
    // one character.
    int FindMatch(const char* pText, int nMaxBytes, BOOL bShortest, BOOL bIgnoreCase) const
    {
        // Most bytes of a text begin no word: one table look-up turns them away.
        if (nMaxBytes <= 0 || !pText || !m_arFirstByte[static_cast<BYTE>(*pText)])
            return 0;
        return FindMatchAt(pText, nMaxBytes, bShortest, bIgnoreCase);
    }
    // As above, giving the matched text as it stands in pText; FALSE when nothing matches.
    BOOL FindMatch(const char* pText, int nMaxBytes, BOOL bShortest, BOOL bIgnoreCase, CString& strMatch) const;

    // TRUE when the byte can begin a match (a first byte of a word, or any byte outside a "not"
    // trie). Case folding as in FindMatch with bIgnoreCase.
    BOOL CanStartWith(BYTE nByte, BOOL bIgnoreCase) const;

    // FALSE only when no text that begins with the two single bytes nFirst, nNext can match (as in
    // FindMatch with at least two bytes readable and the given case rule).
    BOOL MayMatchPair(BYTE nFirst, BYTE nNext, BOOL bIgnoreCase) const;
    // Sets bit nNext of arRow (256 bits) for every nNext for which MayMatchPair(nFirst, nNext,
    // bIgnoreCase) is TRUE, leaving the other bits as they are: a whole row of pairs at once.
    void AddPairRow(BYTE nFirst, BOOL bIgnoreCase, uint64_t arRow[4]) const;

    // What the automaton was built from, as its attribute describes it (see the automaton cache).
    const std::string& GetKey() const { return m_strKey; }
    void SetKey(std::string strKey) { m_strKey = std::move(strKey); }

    const CNUVLexoraLexAutomatWordsMap& GetWordsTrie() const { return m_words; }
    const CNUVLexoraLexAutomatWordsMap& GetNotTrie() const { return m_not; }

private:
    int FindMatchAt(const char* pText, int nMaxBytes, BOOL bShortest, BOOL bIgnoreCase) const;
    // The end of the match that continues after entry nNode, which ends at nEnd; 0 when none.
    int Walk(int nNode, int nEnd, const char* pText, int nMaxBytes, BOOL bShortest, BOOL bIgnoreCase) const;
    // FindMatchAt with case kept, under a code page without lead bytes: a byte is a character.
    int FindMatchBytes(const char* pText, int nMaxBytes, BOOL bShortest) const;

    CNUVLexoraLexAutomatWordsMap m_words;
    CNUVLexoraLexAutomatWordsMap m_not;
    std::string m_strKey;
    // TRUE for every byte that may begin a match under either case rule: the first bytes of the
    // words in both cases, lead bytes, and every byte when there is a "not" trie.
    bool m_arFirstByte[256] = {};
    // Built under a code page without lead bytes, the tries indexed by byte: FindMatchBytes and Walk
    // serve case-sensitive matches a byte at a time.
    bool m_bBytes = false;
};
}
