// A character trie in flat arrays: the levels of one set of words, matched a character at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/Types.h"

namespace NUVLexoraLexAnalyser
{
// Case and lead-byte rules of the code page that a trie was built under, shared by every trie
// built under the same code page.
struct NUV_LEX_CHARTABLES
{
    BYTE arLower[256];
    BYTE arUpper[256];
    bool arLeadByte[256];
};
// The tables of the code page in force. Thread-safe.
std::shared_ptr<const NUV_LEX_CHARTABLES> NUVLexGetCharTables();

// The set bits of each byte value.
struct NUV_LEX_BITCOUNTS
{
    BYTE ar[256];
    constexpr NUV_LEX_BITCOUNTS() : ar()
    {
        for (int i = 1; i < 256; i++)
            ar[i] = static_cast<BYTE>(ar[i >> 1] + (i & 1));
    }
};
inline constexpr NUV_LEX_BITCOUNTS c_NUVLexBitsIn{};

// One character of one level.
struct LA_CHAR_NODE
{
    WORD nChar;         // a single byte, or lead byte * 256 + trail byte
    WORD nFlags;        // c_nWordEnd when a word ends with this character
    int nNextInBucket;  // next entry of the same bucket, or -1
    int nNextLevel;     // level of the characters that follow, or -1 when no word continues
};

// The words of one trie. Each level is a hash table whose size follows the number of words at the
// root and shrinks with depth; the root also has a direct table by byte, so that a byte that starts
// no word is rejected at once. All storage belongs to the trie.
class CNUVLexoraLexAutomatWordsMap
{
public:
    static constexpr WORD c_nWordEnd = 0x0001;
    // Words longer than this are not stored: no caller looks that far ahead.
    static constexpr int c_nMaxWordBytes = 1024;

    CNUVLexoraLexAutomatWordsMap() = default;

    // Empties the trie; nWordsHint sizes the root level (see GetRootBucketCount).
    void Reset(int nWordsHint, std::shared_ptr<const NUV_LEX_CHARTABLES> ptrTables);
    // Inserts a word given in bytes (double-byte characters by the tables' lead bytes); an empty
    // word or one longer than c_nMaxWordBytes is ignored.
    void AddWord(const char* pWord, int nBytes);
    BOOL IsEmpty() const { return m_nWords == 0; }
    // Builds a direct look-up of the single-byte characters of every level below the root, which
    // FindNode then uses instead of the buckets. A later AddWord drops it until this is called again.
    void IndexBytes();

    // Bucket count of the root for a trie of nWords words: 1, 3, 7, 11, 17, 23 or 29.
    static int GetRootBucketCount(int nWords);
    // Bucket count of a level below one of nParentBuckets buckets, at depth nDepth (root = 1).
    static int GetChildBucketCount(int nParentBuckets, int nDepth);
    // Bucket count of the level reached after the given prefix, or 0 when no word continues it.
    int GetBucketCountAfter(const char* pPrefix, int nBytes) const;

    // The entry of a character code at a level (0 is the root), or -1.
    int FindNode(int nLevel, WORD nChar) const
    {
        if (nChar < 256)
        {
            if (nLevel == 0)
                return m_arRoot.empty() ? -1 : m_arRoot[nChar];
            if (IsIndexed())
                return FindIndexedByte(nLevel, static_cast<BYTE>(nChar));
        }
        if (m_arLevels.empty())
            return -1;
        const LEVEL& level = m_arLevels[static_cast<size_t>(nLevel)];
        for (int i = m_arBuckets[static_cast<size_t>(level.nFirstBucket) + BucketOf(level, nChar)]; i >= 0;
             i = m_arNodes[static_cast<size_t>(i)].nNextInBucket)
            if (m_arNodes[static_cast<size_t>(i)].nChar == nChar)
                return i;
        return -1;
    }
    BOOL IsIndexed() const { return !m_arLevelBytes.empty(); }
    // What a walk through single bytes needs of an entry, kept beside the byte look-up (once
    // IndexBytes has run), so that a step reads no entry: the entry, the level that follows it
    // (-1: none) with the first of that level's steps and its only byte, and its flags.
    struct BYTESTEP
    {
        int nNode;
        int nNextLevel;
        int nNextFirst;
        int16_t nNextOnly;   // see GetOnlyByte
        WORD nFlags;
    };
    // The step of a single byte at a level below the root whose steps begin at nFirst and whose
    // only byte is nOnly (the nNextFirst and nNextOnly of the step that led to the level, or
    // GetFirstStep and GetOnlyByte), or null when it has none. Most levels deep in a word have
    // one byte: one comparison, without the level's bits.
    const BYTESTEP* FindByteStep(int nLevel, int nFirst, int nOnly, BYTE nChar) const
    {
        if (nOnly >= 0)
            return nChar == nOnly ? &m_arByteSteps[static_cast<size_t>(nFirst)] : nullptr;
        const LEVELBYTES& bytes = m_arLevelBytes[static_cast<size_t>(nLevel)];
        const BYTE nGroup = bytes.arBits[nChar >> 3];
        const int nBit = 1 << (nChar & 7);
        if (!(nGroup & nBit))
            return nullptr;
        const int nRank = bytes.arRank[nChar >> 3] + c_NUVLexBitsIn.ar[nGroup & (nBit - 1)];
        return &m_arByteSteps[static_cast<size_t>(nFirst + nRank)];
    }
    // The first step of a level below the root, once IndexBytes has run.
    int GetFirstStep(int nLevel) const { return m_arLevelFirst[static_cast<size_t>(nLevel)]; }
    // The byte of a level below the root that has one single-byte entry, else -1 (once IndexBytes has run).
    int GetOnlyByte(int nLevel) const { return m_arLevelOnly[static_cast<size_t>(nLevel)]; }
    // FindNode of a single byte at a level below the root, once IndexBytes has run.
    int FindIndexedByte(int nLevel, BYTE nChar) const
    {
        const BYTESTEP* pStep = FindByteStep(nLevel, GetFirstStep(nLevel), GetOnlyByte(nLevel), nChar);
        return pStep ? pStep->nNode : -1;
    }
    const LA_CHAR_NODE& GetNode(int nNode) const { return m_arNodes[static_cast<size_t>(nNode)]; }
    // TRUE when a word goes on from the root entry of single-byte code nFirst with the single-byte
    // code nNext: one bit test instead of a walk into the level below, where most walks end.
    bool HasPair(BYTE nFirst, BYTE nNext) const
    {
        const size_t nBit = (static_cast<size_t>(nFirst) << 8) | nNext;
        return !m_arPairs.empty() && ((m_arPairs[nBit >> 6] >> (nBit & 63)) & 1) != 0;
    }
    const NUV_LEX_CHARTABLES* GetTables() const { return m_ptrTables.get(); }

private:
    struct LEVEL
    {
        int nFirstBucket;  // index of the level's first bucket in m_arBuckets
        int nBuckets;
        int nDepth;        // root = 1
        uint64_t nInverse; // 2^64 / nBuckets rounded up: the remainder by two multiplications
    };

    // The single-byte characters of one level, in one cache line: bit c of arBits (bit c % 8 of
    // byte c / 8) is set when the level has an entry for c; their steps are m_arByteSteps[first + k]
    // in the order of their codes, first being the level's m_arLevelFirst.
    struct alignas(64) LEVELBYTES
    {
        BYTE arBits[32];
        BYTE arRank[32];   // entries of the bytes of arBits before each (at most 248)
    };

    // nChar % level.nBuckets, without a division (exact for every 32-bit dividend and divisor).
    static int BucketOf(const LEVEL& level, WORD nChar)
    {
        const uint64_t nLow = level.nInverse * nChar;
        return static_cast<int>((static_cast<unsigned __int128>(nLow) * static_cast<uint64_t>(level.nBuckets)) >> 64);
    }

    int NewLevel(int nBuckets, int nDepth);
    // The code of the character at pText[nPos] and, in nLen, its length in bytes.
    WORD ReadCode(const char* pText, int nPos, int nBytes, int& nLen) const;
    int FindOrAddNode(int nLevel, WORD nChar);

    std::shared_ptr<const NUV_LEX_CHARTABLES> m_ptrTables;
    // Nothing is allocated until the first word: a class has a dozen tag attributes, most empty.
    std::vector<LEVEL> m_arLevels;        // [0] is the root
    std::vector<int> m_arBuckets;         // chain heads, -1 when empty
    std::vector<LA_CHAR_NODE> m_arNodes;
    std::vector<int> m_arRoot;            // 256 entries: root entry of each single-byte code, or -1
    std::vector<uint64_t> m_arPairs;      // 65536 bits, see HasPair
    std::vector<LEVELBYTES> m_arLevelBytes;   // one per level when indexed (IndexBytes), else empty
    std::vector<int> m_arLevelFirst;          // as many: the first step of each level
    std::vector<int16_t> m_arLevelOnly;       // as many: see GetOnlyByte
    std::vector<BYTESTEP> m_arByteSteps;
    int m_nRootBuckets = 1;
    int m_nWords = 0;
};
}
