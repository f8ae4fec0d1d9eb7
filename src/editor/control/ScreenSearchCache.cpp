/*
 * Keeps on-screen parses per row range so that a covered row is answered without parsing. Lookup
 * first lets Expire drop stale entries and then scans the cached ranges; on a miss it has the
 * lexer link parse a range bounded by cached ranges and collapsed rows, and appends it. Invalidate
 * trims ranges from an edited row on.
 */
#include "editor/control/ScreenSearchCache.h"

#include <algorithm>
#include <cstdint>

#include "framework/base/TickSource.h"

void CScreenSearchCache::Expire(int nLifetimeSec)
{
    if (nLifetimeSec <= 0)
        return;
    const DWORD dwNow = NUVGetTickCount();
    // The check interval is min(lifetime, 10000) milliseconds.
    const DWORD dwInterval = static_cast<DWORD>(std::min(nLifetimeSec, 10000));
    // m_bChecked makes the first call always sweep; after that, the unsigned subtraction still
    // gives the elapsed ticks when the tick count wraps.
    if (m_bChecked && dwNow - m_dwLastCheck < dwInterval)
        return;
    m_bChecked = TRUE;
    m_dwLastCheck = dwNow;
    const int64_t nLifetimeMs = static_cast<int64_t>(nLifetimeSec) * 1000;
    std::erase_if(m_arBlocks, [&](const CScreenSearchBlock& block) {
        // The age is taken as a DWORD difference, so that it survives a wrap, and is then widened
        // so that it can be compared with a lifetime in milliseconds that may exceed 32 bits.
        return static_cast<int64_t>(static_cast<DWORD>(dwNow - block.m_dwLastAccess)) >= nLifetimeMs;
    });
}

const CNUVLexoraScreenParse* CScreenSearchCache::Lookup(int nRow, int nVisibleRows, const std::vector<int>& arCollapsedRows,
                                                        int nLifetimeSec, INUVLexoraLexerLink* pLink)
{
    Expire(nLifetimeSec);
    for (CScreenSearchBlock& block : m_arBlocks)
    {
        if (block.m_nStartRow <= nRow && nRow <= block.m_nEndRow)
        {
            block.m_dwLastAccess = NUVGetTickCount();
            return block.m_ptrTextBlock.Get();
        }
    }
    if (!pLink || !pLink->HasParserScheme() || nRow < 1)
        return nullptr;
    const int n = std::max(nVisibleRows, 0) + 1;
    int nStart = nRow;
    int nEnd = nRow + n;
    int nLowest = 1;
    for (const CScreenSearchBlock& block : m_arBlocks)
    {
        if (block.m_nStartRow > nRow && block.m_nStartRow <= nEnd)
            nEnd = block.m_nStartRow - 1;
        if (block.m_nEndRow < nRow)
            nLowest = std::max(nLowest, block.m_nEndRow + 1);
    }
    for (int nCollapsed : arCollapsedRows)
    {
        if (nCollapsed >= nRow && nCollapsed < nEnd)
            nEnd = nCollapsed;
    }
    // Example: with 30 visible rows, n = 31 and row 100 first ends at 131. A cached range starting
    // at 105 cuts the end to 104. That leaves 5 rows, fewer than 15, so the start moves back to
    // max(69, nLowest), where nLowest lies just past the nearest cached range ending before the
    // row.
    if (nEnd - nStart + 1 < n / 2)
        nStart = std::max(nRow - n, nLowest);
    CNUVLexoraScreenParsePtr ptrParse = pLink->ParseVisibleRows(nStart, nEnd);
    if (!ptrParse)
        return nullptr;
    CScreenSearchBlock block;
    block.m_nStartRow = nStart;
    block.m_nEndRow = nEnd;
    block.m_dwLastAccess = NUVGetTickCount();
    block.m_ptrTextBlock = std::move(ptrParse);
    m_arBlocks.push_back(std::move(block));
    return m_arBlocks.back().m_ptrTextBlock.Get();
}

void CScreenSearchCache::Invalidate(int nRow)
{
    if (nRow < 0)
    {
        Clear();
        return;
    }
    std::erase_if(m_arBlocks, [nRow](CScreenSearchBlock& block) {
        // Example: a range 10..40 becomes 10..24 for row 25. For row 10 it is dropped, because its
        // end would fall to 9.
        if (block.m_nStartRow > nRow)
            return true;
        if (block.m_nEndRow >= nRow)
            block.m_nEndRow = nRow - 1;
        return block.m_nEndRow < block.m_nStartRow;
    });
}
