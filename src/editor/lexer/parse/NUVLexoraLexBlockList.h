// The text blocks of one parse as compact records in pooled pages: ordered by start, found by position.
#pragma once

#include <cstdint>
#include <vector>

#include "editor/text/NUVEditPosition.h"

namespace NUVLexoraLexAnalyser
{
// One text block: an occurrence of a class in the text. Positions are (1-based line, 0-based
// character column) as the text iterator counts them; the end is the block's last character.
struct NUV_LEX_BLOCKREC
{
    static constexpr uint16_t c_nDepthMask = 0x0FFF;
    static constexpr uint16_t c_nOpen = 0x8000;         // no end yet (m_posEnd (0, 0) of an open block)
    static constexpr uint16_t c_nEndByParent = 0x4000;  // closed because an enclosing block ended
    // Started in a clean state: the first block of a class-trial pass that began at this position,
    // with no event tag pending. A parse may resume at such a block, or re-join the old blocks there.
    static constexpr uint16_t c_nClean = 0x2000;
    static constexpr uint16_t c_nTakeOver = 0x1000;     // started by class, taking an earlier block as its child

    int32_t nStartLine;
    int32_t nStartCol;
    int32_t nEndLine;
    int32_t nEndCol;
    uint16_t nEntry;        // the class instance (entry of the text schema's run table)
    uint16_t nDepthFlags;   // nesting depth (the file block is 0) and the flags above
    uint16_t nStartTagLen;  // characters of the start tag or token word
    int16_t nEndTagLen;     // characters of the end tag; 0 when ended by separator or by its parent

    int GetDepth() const { return nDepthFlags & c_nDepthMask; }
    void SetDepth(int nDepth) { nDepthFlags = static_cast<uint16_t>((nDepthFlags & ~c_nDepthMask) | (nDepth & c_nDepthMask)); }
    BOOL IsOpen() const { return (nDepthFlags & c_nOpen) != 0; }
    BOOL IsEndByParent() const { return (nDepthFlags & c_nEndByParent) != 0; }
    BOOL IsClean() const { return (nDepthFlags & c_nClean) != 0; }
    BOOL IsTakeOver() const { return (nDepthFlags & c_nTakeOver) != 0; }
    NUV_EDIT_POSITION GetStart() const { return NUV_EDIT_POSITION(nStartLine, nStartCol); }
    // (0, 0) while the block is open.
    NUV_EDIT_POSITION GetEnd() const { return IsOpen() ? NUV_EDIT_POSITION() : NUV_EDIT_POSITION(nEndLine, nEndCol); }
    void SetEnd(const NUV_EDIT_POSITION& pos, int nEndTag, BOOL bByParent);
};
static_assert(sizeof(NUV_LEX_BLOCKREC) == 24, "a block record is 24 bytes");

// A position as one 64-bit ordering key: line in the upper half, column in the lower (columns of
// any width, lines of any number).
inline int64_t NUVLexPosKey(int nLine, int nCol)
{
    return (static_cast<int64_t>(nLine) << 32) + static_cast<int64_t>(static_cast<uint32_t>(nCol) ^ 0x80000000u);
}
inline int64_t NUVLexPosKey(const NUV_EDIT_POSITION& pos) { return NUVLexPosKey(pos.nLine, pos.nCol); }

// The blocks of a text in list order: by start position, a parent before its children, blocks with
// one start outer before inner. Records live in pages of c_nPageSize; each page carries a line
// offset for all of its records, so that moving every later block down after a line break touches
// one number per page. Lookups by position and by parent are logarithmic in the blocks. Not
// thread-safe: the text schema's data lock guards it.
class CNUVLexoraLexBlockList
{
public:
    static constexpr int c_nPageSize = 512;

    CNUVLexoraLexBlockList() = default;
    ~CNUVLexoraLexBlockList();
    CNUVLexoraLexBlockList(const CNUVLexoraLexBlockList&) = delete;
    CNUVLexoraLexBlockList& operator=(const CNUVLexoraLexBlockList&) = delete;

    int GetCount() const { return m_nCount; }
    BOOL IsEmpty() const { return m_nCount == 0; }
    // The record of block nIndex (0..count-1) with its real lines.
    NUV_LEX_BLOCKREC Get(int nIndex) const;
    // Replaces block nIndex (its lines real).
    void Set(int nIndex, const NUV_LEX_BLOCKREC& rec);
    NUV_EDIT_POSITION GetStart(int nIndex) const;
    int GetDepth(int nIndex) const;

    // The last block that starts at or before the position; among blocks with that start, the
    // outermost (the first in the list). -1 when none.
    int FindAt(const NUV_EDIT_POSITION& pos) const;
    // The first block that starts at or after the position (the count when none).
    int FindFirstFrom(const NUV_EDIT_POSITION& pos) const;
    // The enclosing block of nIndex, or -1 for a block of depth 0.
    int GetParent(int nIndex) const;
    // The first of the blocks that start where nIndex starts.
    int GetRunStart(int nIndex) const;

    // Removes blocks [nFrom, nTo) and puts the records (real lines) in their place.
    void Replace(int nFrom, int nTo, const NUV_LEX_BLOCKREC* pRecs, int nRecs);
    void Append(const NUV_LEX_BLOCKREC* pRecs, int nRecs) { Replace(m_nCount, m_nCount, pRecs, nRecs); }
    // Adds nLines to the start and end lines of blocks [nFrom, count).
    void ShiftLines(int nFrom, int nLines);
    void RemoveAll();
    // Bytes held for the records and the page tables.
    size_t GetMemoryBytes() const;

private:
    // Records of a page are grouped by c_nGroupSize for the search of a shallower block.
    static constexpr int c_nGroupSize = 32;
    static constexpr int c_nGroups = c_nPageSize / c_nGroupSize;

    struct PAGE
    {
        int nCount;
        int nLineDelta;   // added to every stored line of the page
        int nMinDepth;
        int arGroupMinDepth[c_nGroups];   // invariant: the least depth in each group (INT_MAX when empty)
        NUV_LEX_BLOCKREC ar[c_nPageSize];
    };

    PAGE* NewPage();
    void FreePage(PAGE* pPage);
    // The page that holds nIndex and the index's offset in it.
    int FindPage(int nIndex, int& nOffset) const;
    // Recomputes the page starts and minimum depths after a change of pages.
    void Reindex();
    void UpdateMinDepth(size_t nPage);
    // The last record of the page before nBefore that is shallower than nDepth, or -1: groups
    // without one are passed over whole.
    static int FindShallowerInPage(const PAGE& page, int nBefore, int nDepth);
    // The last page before nBefore holding a block shallower than nDepth, or -1.
    int FindPageBelowDepth(size_t nBefore, int nDepth) const;
    int64_t GetPageFirstKey(size_t nPage) const;

    std::vector<PAGE*> m_arPages;
    std::vector<int> m_arPageStart;     // global index of each page's first record
    // Minimum depths of the pages as a tree: node 1 the root, node n has children 2n and 2n+1,
    // page p is leaf m_nLeaves + p (leaves past the last page hold INT_MAX).
    std::vector<int> m_arMinDepthTree;
    size_t m_nLeaves = 0;
    std::vector<PAGE*> m_arSpare;       // pages kept for reuse
    int m_nCount = 0;
};
}
