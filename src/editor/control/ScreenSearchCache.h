// CScreenSearchCache: the on-screen parses of an edit control, kept per range of rows for a while.
#pragma once

#include <vector>

#include "editor/text/NUVLexoraLexerLink.h"
#include "framework/base/Types.h"

// One per control. An on-screen parse covers a page-sized range of rows and is kept until it
// expires, is invalidated by an edit or a parse, or the cache is cleared, so that scrolling back
// and forth and repeated paints do not parse again. The times come from the tick source in force.
class CScreenSearchCache
{
public:
    struct CScreenSearchBlock
    {
        int m_nStartRow = 0;        // the rows covered, both inclusive
        int m_nEndRow = 0;
        DWORD m_dwLastAccess = 0;   // tick count of the last use
        CNUVLexoraScreenParsePtr m_ptrTextBlock;
    };

    // The on-screen parse for a row, made when missing.
    //   nLifetimeSec: how long unused entries live (0 and negative values: for ever);
    //   nVisibleRows: the rows on screen (a new entry covers one more than that, from the row on);
    //   arCollapsedRows: rows that start a collapsed block, where a new range stops;
    //   pLink: parses the range (null, or a link without a scheme: nothing).
    // Expired entries are dropped first, at most every min(lifetime, 10000) milliseconds. A miss
    // parses from the row up to the next cached range or collapsed row; a range shorter than half a
    // page reaches back one page (not into a cached range). Null when nothing could be parsed.
    const CNUVLexoraScreenParse* Lookup(int nRow, int nVisibleRows, const std::vector<int>& arCollapsedRows,
                                        int nLifetimeSec, INUVLexoraLexerLink* pLink);
    // A negative row clears the cache; otherwise entries that start after the row go, and an entry
    // containing it ends before it (and goes when that leaves no row).
    void Invalidate(int nRow);
    void Clear() { m_arBlocks.clear(); }
    const std::vector<CScreenSearchBlock>& GetBlocks() const { return m_arBlocks; }

private:
    void Expire(int nLifetimeSec);

    std::vector<CScreenSearchBlock> m_arBlocks;
    DWORD m_dwLastCheck = 0;
    BOOL m_bChecked = FALSE;   // m_dwLastCheck holds a time
};
