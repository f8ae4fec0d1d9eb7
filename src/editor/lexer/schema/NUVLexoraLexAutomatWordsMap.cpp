/*
 * Builds and queries the flat-array trie of CNUVLexoraLexAutomatWordsMap and the shared case and
 * lead-byte tables of the current code page. Reset sets the tables and the root size. Each AddWord
 * reads the word one character code at a time, finding or adding an entry at each level and
 * creating the next level on demand. IndexBytes then optionally adds a bitset and a flat list of
 * steps per level, which FindNode and FindByteStep use instead of the bucket chains. Calls go
 * Reset, then AddWord, then IndexBytes; any later AddWord drops the index.
 */
#include "editor/lexer/schema/NUVLexoraLexAutomatWordsMap.h"

#include <algorithm>
#include <mutex>

#include "framework/base/CodePage.h"

namespace NUVLexoraLexAnalyser
{
// One table set is cached for the last code page object seen and rebuilt when AfxGetCodePage
// returns a different object. Tables built earlier stay alive for as long as a trie holds their
// shared pointer.
std::shared_ptr<const NUV_LEX_CHARTABLES> NUVLexGetCharTables()
{
    static std::mutex s_mutex;
    static const INUVCodePage* s_pCodePage = nullptr;
    static std::shared_ptr<const NUV_LEX_CHARTABLES> s_ptrTables;

    const INUVCodePage& codePage = AfxGetCodePage();
    std::lock_guard<std::mutex> lock(s_mutex);
    // The code page is compared by address, not by content.
    if (s_ptrTables && s_pCodePage == &codePage)
        return s_ptrTables;
    auto ptrTables = std::make_shared<NUV_LEX_CHARTABLES>();
    for (int i = 0; i < 256; i++)
    {
        char chLower = static_cast<char>(i);
        char chUpper = static_cast<char>(i);
        ptrTables->arLeadByte[i] = codePage.IsLeadByte(static_cast<BYTE>(i)) != FALSE;
        // One byte at a time: a lead byte is never folded, and no byte is taken for a trail byte.
        if (!ptrTables->arLeadByte[i])
        {
            codePage.MakeLower(&chLower, 1);
            codePage.MakeUpper(&chUpper, 1);
        }
        ptrTables->arLower[i] = static_cast<BYTE>(chLower);
        ptrTables->arUpper[i] = static_cast<BYTE>(chUpper);
    }
    s_pCodePage = &codePage;
    s_ptrTables = std::move(ptrTables);
    return s_ptrTables;
}

// Example: 25 words give 7 root buckets. Every count returned here is a small prime or 1.
int CNUVLexoraLexAutomatWordsMap::GetRootBucketCount(int nWords)
{
    if (nWords <= 0)
        return 1;
    if (nWords <= 10)
        return 3;
    if (nWords <= 30)
        return 7;
    if (nWords <= 60)
        return 11;
    if (nWords <= 100)
        return 17;
    if (nWords <= 200)
        return 23;
    return 29;
}

int CNUVLexoraLexAutomatWordsMap::GetChildBucketCount(int nParentBuckets, int nDepth)
{
    static const int c_arSizes[] = {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53};
    // Example: a root of 7 buckets at depth 1 gives 7 / 2 = 3, and the depth-2 minimum of 3 keeps
    // it at 3. A parent of 29 buckets at depth 2 gives 29 / 4 = 7. A parent of 3 at depth 3 gives
    // 1.
    const int nDivisor = nParentBuckets <= 10 ? 2 : (nParentBuckets <= 20 ? 3 : 4);
    const int nMinimum = nDepth + 1 == 2 ? 3 : 1;
    const int nCount = std::max(nMinimum, nParentBuckets / nDivisor);
    // Below 50, the count is rounded up to the next size in c_arSizes; from 50 up it is used as
    // is.
    if (nCount >= 50)
        return nCount;
    for (int nSize : c_arSizes)
        if (nSize >= nCount)
            return nSize;
    return nCount;
}

void CNUVLexoraLexAutomatWordsMap::Reset(int nWordsHint, std::shared_ptr<const NUV_LEX_CHARTABLES> ptrTables)
{
    m_ptrTables = std::move(ptrTables);
    m_arLevels.clear();
    m_arBuckets.clear();
    m_arNodes.clear();
    m_arRoot.clear();
    m_arPairs.clear();
    m_arLevelBytes.clear();
    m_arLevelFirst.clear();
    m_arLevelOnly.clear();
    m_arByteSteps.clear();
    m_nWords = 0;
    m_nRootBuckets = GetRootBucketCount(nWordsHint);
    // These are capacity guesses only; no entry or level exists until the first AddWord.
    if (nWordsHint > 0)
    {
        m_arNodes.reserve(static_cast<size_t>(nWordsHint) * 2);
        m_arLevels.reserve(static_cast<size_t>(nWordsHint));
    }
}

int CNUVLexoraLexAutomatWordsMap::NewLevel(int nBuckets, int nDepth)
{
    nBuckets = std::max(nBuckets, 1);
    // UINT64_MAX / n + 1 is 2^64 / n rounded up. For a single bucket it wraps to 0, and BucketOf
    // then returns 0, the only bucket. Example with 3 buckets: code 7 gives the high part of (7 ·
    // ⌈2^64/3⌉ mod 2^64) · 3, which is 1, the same as 7 % 3.
    m_arLevels.push_back(LEVEL{static_cast<int>(m_arBuckets.size()), nBuckets, nDepth,
                               UINT64_MAX / static_cast<uint64_t>(nBuckets) + 1});
    m_arBuckets.resize(m_arBuckets.size() + static_cast<size_t>(nBuckets), -1);
    return static_cast<int>(m_arLevels.size()) - 1;
}

int CNUVLexoraLexAutomatWordsMap::FindOrAddNode(int nLevel, WORD nChar)
{
    const int nFound = FindNode(nLevel, nChar);
    if (nFound >= 0)
        return nFound;
    const LEVEL& level = m_arLevels[static_cast<size_t>(nLevel)];
    int& nHead = m_arBuckets[static_cast<size_t>(level.nFirstBucket) + BucketOf(level, nChar)];
    // The new entry becomes the head of its bucket's chain.
    m_arNodes.push_back(LA_CHAR_NODE{nChar, 0, nHead, -1});
    nHead = static_cast<int>(m_arNodes.size()) - 1;
    // Single-byte codes at the root are also kept in m_arRoot, so FindNode reaches them without a
    // bucket walk. Double-byte codes at the root are found through the buckets only.
    if (nLevel == 0 && nChar < 256)
        m_arRoot[nChar] = nHead;
    return nHead;
}

WORD CNUVLexoraLexAutomatWordsMap::ReadCode(const char* pText, int nPos, int nBytes, int& nLen) const
{
    const BYTE nByte = static_cast<BYTE>(pText[nPos]);
    nLen = 1;
    // A lead byte in the last position has no trail byte and is read as a single byte. Example:
    // bytes 0x81 0x40 under a code page where 0x81 is a lead byte give code 0x8140 with nLen 2.
    if (!m_ptrTables->arLeadByte[nByte] || nPos + 1 >= nBytes)
        return nByte;
    nLen = 2;
    return static_cast<WORD>((nByte << 8) | static_cast<BYTE>(pText[nPos + 1]));
}

void CNUVLexoraLexAutomatWordsMap::AddWord(const char* pWord, int nBytes)
{
    if (!pWord || nBytes <= 0 || nBytes > c_nMaxWordBytes || !m_ptrTables)
        return;
    // Adding a word can change any level, so the byte index is dropped, and IsIndexed is false
    // until IndexBytes runs again.
    m_arLevelBytes.clear();
    m_arLevelFirst.clear();
    m_arLevelOnly.clear();
    m_arByteSteps.clear();
    if (m_arLevels.empty())
    {
        // The root tables are allocated only for the first word, so a trie with no words holds no
        // storage.
        m_arRoot.assign(256, -1);
        m_arPairs.assign(65536 / 64, 0);
        NewLevel(m_nRootBuckets, 1);
    }
    int nLevel = 0;
    int nPos = 0;
    while (nPos < nBytes)
    {
        int nLen = 1;
        const WORD nChar = ReadCode(pWord, nPos, nBytes, nLen);
        const int nNode = FindOrAddNode(nLevel, nChar);
        // The second character of a word whose first two are single bytes.
        if (nPos == 1 && nLen == 1)
        {
            const size_t nBit = (static_cast<size_t>(static_cast<BYTE>(pWord[0])) << 8) | nChar;
            m_arPairs[nBit >> 6] |= uint64_t(1) << (nBit & 63);
        }
        nPos += nLen;
        if (nPos >= nBytes)
        {
            // The last character is marked as a word end and gets no level below it, unless a
            // longer word adds one.
            m_arNodes[static_cast<size_t>(nNode)].nFlags |= c_nWordEnd;
            break;
        }
        if (m_arNodes[static_cast<size_t>(nNode)].nNextLevel < 0)
        {
            const LEVEL& level = m_arLevels[static_cast<size_t>(nLevel)];
            // The new level is sized from its parent's bucket count and depth.
            const int nNew = NewLevel(GetChildBucketCount(level.nBuckets, level.nDepth), level.nDepth + 1);
            m_arNodes[static_cast<size_t>(nNode)].nNextLevel = nNew;
        }
        nLevel = m_arNodes[static_cast<size_t>(nNode)].nNextLevel;
    }
    // A word added twice is counted twice; only IsEmpty reads this count.
    m_nWords++;
}

// For each level below the root, the single-byte entries are recorded as bits, with a running
// count per group of 8 bits. Their steps are then laid out in code order in one flat list, so that
// a byte's step is at the level's first step plus its rank. The root keeps first 0 and only-byte
// -1, since it uses m_arRoot.
void CNUVLexoraLexAutomatWordsMap::IndexBytes()
{
    std::vector<LEVELBYTES> arLevelBytes(m_arLevels.size(), LEVELBYTES{});
    std::vector<int> arLevelFirst(m_arLevels.size(), 0);
    std::vector<int16_t> arLevelOnly(m_arLevels.size(), -1);
    std::vector<int> arByteNodes;
    for (size_t nLevel = 1; nLevel < m_arLevels.size(); nLevel++)
    {
        const LEVEL& level = m_arLevels[nLevel];
        LEVELBYTES& bytes = arLevelBytes[nLevel];
        // Only the slots whose bit is set for this level are read back, and each of those is
        // written in this same pass.
        int arNode[256];
        for (int b = 0; b < level.nBuckets; b++)
        {
            for (int i = m_arBuckets[static_cast<size_t>(level.nFirstBucket + b)]; i >= 0;
                 i = m_arNodes[static_cast<size_t>(i)].nNextInBucket)
            {
                const WORD nChar = m_arNodes[static_cast<size_t>(i)].nChar;
                if (nChar >= 256)
                    continue;
                bytes.arBits[nChar >> 3] = static_cast<BYTE>(bytes.arBits[nChar >> 3] | (1 << (nChar & 7)));
                arNode[nChar] = i;
            }
        }
        arLevelFirst[nLevel] = static_cast<int>(arByteNodes.size());
        int nRank = 0;
        // Example: a level with codes 0 and 2 in group 0 and code 9 in group 1 gets arRank[0] = 0
        // and arRank[1] = 2. FindByteStep then finds code 9 at first + 2 + 0.
        for (int nGroup = 0; nGroup < 32; nGroup++)
        {
            bytes.arRank[nGroup] = static_cast<BYTE>(nRank);
            nRank += c_NUVLexBitsIn.ar[bytes.arBits[nGroup]];
        }
        for (int c = 0; c < 256; c++)
            if ((bytes.arBits[c >> 3] >> (c & 7)) & 1)
            {
                arByteNodes.push_back(arNode[c]);
                // This runs for every set bit, but nRank already holds the level's total, so a
                // code is stored only when the level has exactly one single-byte entry.
                arLevelOnly[nLevel] = static_cast<int16_t>(nRank == 1 ? c : -1);
            }
    }
    // The steps once every level's first is known: a step names the first of the level after it.
    std::vector<BYTESTEP> arSteps;
    arSteps.reserve(arByteNodes.size());
    for (const int nNode : arByteNodes)
    {
        const LA_CHAR_NODE& node = m_arNodes[static_cast<size_t>(nNode)];
        // Level 0 is the root and never follows an entry, so 0 can also stand for "no next level".
        // A step without a next level gets first 0 and only-byte -1.
        const size_t nNext = node.nNextLevel > 0 ? static_cast<size_t>(node.nNextLevel) : 0;
        arSteps.push_back(BYTESTEP{nNode, node.nNextLevel, nNext ? arLevelFirst[nNext] : 0, nNext ? arLevelOnly[nNext] : int16_t(-1),
                                   node.nFlags});
    }
    // The index is installed only after it is complete.
    m_arLevelBytes = std::move(arLevelBytes);
    m_arLevelFirst = std::move(arLevelFirst);
    m_arLevelOnly = std::move(arLevelOnly);
    m_arByteSteps = std::move(arSteps);
}

int CNUVLexoraLexAutomatWordsMap::GetBucketCountAfter(const char* pPrefix, int nBytes) const
{
    if (!m_ptrTables || m_arLevels.empty())
        return 0;
    int nLevel = 0;
    int nPos = 0;
    // An empty prefix returns the root's bucket count. A prefix whose last character ends a word
    // that nothing continues returns 0.
    while (nPos < nBytes)
    {
        int nLen = 1;
        const WORD nChar = ReadCode(pPrefix, nPos, nBytes, nLen);
        const int nNode = FindNode(nLevel, nChar);
        if (nNode < 0 || m_arNodes[static_cast<size_t>(nNode)].nNextLevel < 0)
            return 0;
        nLevel = m_arNodes[static_cast<size_t>(nNode)].nNextLevel;
        nPos += nLen;
    }
    return m_arLevels[static_cast<size_t>(nLevel)].nBuckets;
}
}
