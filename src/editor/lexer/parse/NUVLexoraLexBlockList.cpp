/*
 * Stores block records in fixed-size pages that are recycled through a small spare pool, and
 * indexes them two ways. m_arPageStart maps a global index to its page by binary search. A tree of
 * per-page minimum depths, plus per-group minima inside each page, lets GetParent skip records
 * that hold nothing shallower. Stored lines are relative to each page's nLineDelta, so readers add
 * it, Set subtracts it, and ShiftLines moves a whole page with one addition. Every structural
 * change goes through Replace, which rebuilds the pages it touches and then lets Reindex recompute
 * the starts, the count and the tree.
 */
#include "editor/lexer/parse/NUVLexoraLexBlockList.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace NUVLexoraLexAnalyser
{
namespace
{
// Spare pages kept after a change, for the next one.
constexpr size_t c_nMaxSparePages = 32;
}

// The end tag length is clamped to the int16 range, so 40000 is stored as 32767. Both flags are
// cleared first, so re-closing a block without bByParent drops an earlier end-by-parent mark.
void NUV_LEX_BLOCKREC::SetEnd(const NUV_EDIT_POSITION& pos, int nEndTag, BOOL bByParent)
{
    nEndLine = pos.nLine;
    nEndCol = pos.nCol;
    nEndTagLen = static_cast<int16_t>(std::clamp(nEndTag, -32768, 32767));
    nDepthFlags = static_cast<uint16_t>(nDepthFlags & ~(c_nOpen | c_nEndByParent));
    if (bByParent)
        nDepthFlags |= c_nEndByParent;
}

// RemoveAll deletes only the live pages, so the spare pool must be deleted here as well.
CNUVLexoraLexBlockList::~CNUVLexoraLexBlockList()
{
    RemoveAll();
    for (PAGE* pPage : m_arSpare)
        delete pPage;
}

// A reused page keeps its old records, but nCount 0 makes them unused. Its minima are reset to
// INT_MAX so that no stale depth survives into the group and page minima.
CNUVLexoraLexBlockList::PAGE* CNUVLexoraLexBlockList::NewPage()
{
    PAGE* pPage = nullptr;
    if (!m_arSpare.empty())
    {
        pPage = m_arSpare.back();
        m_arSpare.pop_back();
    }
    else
    {
        pPage = new PAGE;
    }
    pPage->nCount = 0;
    pPage->nLineDelta = 0;
    pPage->nMinDepth = INT_MAX;
    std::fill(std::begin(pPage->arGroupMinDepth), std::end(pPage->arGroupMinDepth), INT_MAX);
    return pPage;
}

void CNUVLexoraLexBlockList::FreePage(PAGE* pPage)
{
    if (m_arSpare.size() < c_nMaxSparePages)
        m_arSpare.push_back(pPage);
    else
        delete pPage;
}

// Live pages are deleted rather than returned to the spare pool. The empty tree with m_nLeaves 0
// matches what Reindex builds for no pages.
void CNUVLexoraLexBlockList::RemoveAll()
{
    for (PAGE* pPage : m_arPages)
        delete pPage;
    m_arPages.clear();
    m_arPageStart.clear();
    m_arMinDepthTree.clear();
    m_nLeaves = 0;
    m_nCount = 0;
}

// Counts a whole PAGE for every live or spare page, and vector capacities rather than sizes.
size_t CNUVLexoraLexBlockList::GetMemoryBytes() const
{
    return (m_arPages.size() + m_arSpare.size()) * sizeof(PAGE) + m_arPages.capacity() * sizeof(PAGE*) +
           m_arPageStart.capacity() * sizeof(int) + m_arMinDepthTree.capacity() * sizeof(int) +
           m_arSpare.capacity() * sizeof(PAGE*);
}

// upper_bound finds the first page starting after nIndex, and the page before it holds the index.
// With starts {0, 512, 900}, index 600 lands on page 1 at offset 88. This needs at least one page
// and nIndex of 0 or more.
int CNUVLexoraLexBlockList::FindPage(int nIndex, int& nOffset) const
{
    const auto it = std::upper_bound(m_arPageStart.begin(), m_arPageStart.end(), nIndex);
    const int nPage = static_cast<int>(it - m_arPageStart.begin()) - 1;
    nOffset = nIndex - m_arPageStart[static_cast<size_t>(nPage)];
    return nPage;
}

NUV_LEX_BLOCKREC CNUVLexoraLexBlockList::Get(int nIndex) const
{
    int nOffset = 0;
    const PAGE& page = *m_arPages[static_cast<size_t>(FindPage(nIndex, nOffset))];
    NUV_LEX_BLOCKREC rec = page.ar[nOffset];
    rec.nStartLine += page.nLineDelta;
    rec.nEndLine += page.nLineDelta;
    return rec;
}

// The record arrives with real lines and is stored relative to the page. The minima change only
// when the depth does.
void CNUVLexoraLexBlockList::Set(int nIndex, const NUV_LEX_BLOCKREC& rec)
{
    int nOffset = 0;
    const int nPage = FindPage(nIndex, nOffset);
    PAGE& page = *m_arPages[static_cast<size_t>(nPage)];
    NUV_LEX_BLOCKREC& stored = page.ar[nOffset];
    const int nOldDepth = stored.GetDepth();
    stored = rec;
    stored.nStartLine -= page.nLineDelta;
    stored.nEndLine -= page.nLineDelta;
    if (stored.GetDepth() != nOldDepth)
        UpdateMinDepth(static_cast<size_t>(nPage));
}

NUV_EDIT_POSITION CNUVLexoraLexBlockList::GetStart(int nIndex) const
{
    int nOffset = 0;
    const PAGE& page = *m_arPages[static_cast<size_t>(FindPage(nIndex, nOffset))];
    return NUV_EDIT_POSITION(page.ar[nOffset].nStartLine + page.nLineDelta, page.ar[nOffset].nStartCol);
}

int CNUVLexoraLexBlockList::GetDepth(int nIndex) const
{
    int nOffset = 0;
    const PAGE& page = *m_arPages[static_cast<size_t>(FindPage(nIndex, nOffset))];
    return page.ar[nOffset].GetDepth();
}

// Every page holds at least one record, because Put creates a page only when it has a record to
// store.
int64_t CNUVLexoraLexBlockList::GetPageFirstKey(size_t nPage) const
{
    const PAGE& page = *m_arPages[nPage];
    return NUVLexPosKey(page.ar[0].nStartLine + page.nLineDelta, page.ar[0].nStartCol);
}

// The first binary search finds the last page whose first block starts at or before the key; the
// second finds the last such record inside that page.
int CNUVLexoraLexBlockList::FindAt(const NUV_EDIT_POSITION& pos) const
{
    if (m_nCount == 0)
        return -1;
    const int64_t nKey = NUVLexPosKey(pos);
    // The last page whose first block starts at or before the position.
    size_t nLow = 0;
    size_t nHigh = m_arPages.size();
    while (nLow < nHigh)
    {
        const size_t nMid = (nLow + nHigh) / 2;
        if (GetPageFirstKey(nMid) <= nKey)
            nLow = nMid + 1;
        else
            nHigh = nMid;
    }
    // The position lies before the first block's start.
    if (nLow == 0)
        return -1;
    const size_t nPage = nLow - 1;
    const PAGE& page = *m_arPages[nPage];
    int nLo = 0;
    int nHi = page.nCount;
    while (nLo < nHi)
    {
        const int nMid = (nLo + nHi) / 2;
        if (NUVLexPosKey(page.ar[nMid].nStartLine + page.nLineDelta, page.ar[nMid].nStartCol) <= nKey)
            nLo = nMid + 1;
        else
            nHi = nMid;
    }
    // nLo is at least 1 because the page's first key is at or before nKey. GetRunStart then walks
    // back to the outermost block of that start, possibly into earlier pages.
    return GetRunStart(m_arPageStart[nPage] + nLo - 1);
}

int CNUVLexoraLexBlockList::FindFirstFrom(const NUV_EDIT_POSITION& pos) const
{
    if (m_nCount == 0)
        return 0;
    int nLast = FindAt(pos);
    if (nLast < 0)
        return 0;
    // At an exact start FindAt has already returned the first block of the run.
    if (GetStart(nLast) == pos)
        return nLast;
    // Blocks that start at nLast's position come first, then the later ones.
    const NUV_EDIT_POSITION posLast = GetStart(nLast);
    // Skips every block sharing the earlier start. With starts (3,0), (3,0), (5,2) and pos (4,0),
    // FindAt gives 0 and this returns 2.
    while (nLast < m_nCount && GetStart(nLast) == posLast)
        nLast++;
    return nLast;
}

// A linear walk back, costing one step per block sharing the start.
int CNUVLexoraLexBlockList::GetRunStart(int nIndex) const
{
    if (nIndex <= 0)
        return nIndex;
    const NUV_EDIT_POSITION pos = GetStart(nIndex);
    while (nIndex > 0 && GetStart(nIndex - 1) == pos)
        nIndex--;
    return nIndex;
}

// Since a parent precedes its children in list order, the parent is the nearest earlier block with
// a smaller depth.
int CNUVLexoraLexBlockList::GetParent(int nIndex) const
{
    if (nIndex <= 0 || nIndex >= m_nCount)
        return -1;
    int nOffset = 0;
    int nPage = FindPage(nIndex, nOffset);
    const int nDepth = m_arPages[static_cast<size_t>(nPage)]->ar[nOffset].GetDepth();
    if (nDepth == 0)
        return -1;
    // Back through the page, then to the last earlier page that holds something shallower.
    const int nOwn = FindShallowerInPage(*m_arPages[static_cast<size_t>(nPage)], nOffset, nDepth);
    if (nOwn >= 0)
        return m_arPageStart[static_cast<size_t>(nPage)] + nOwn;
    nPage = FindPageBelowDepth(static_cast<size_t>(nPage), nDepth);
    if (nPage < 0)
        return -1;
    const PAGE& page = *m_arPages[static_cast<size_t>(nPage)];
    const int nFound = FindShallowerInPage(page, page.nCount, nDepth);
    return nFound >= 0 ? m_arPageStart[static_cast<size_t>(nPage)] + nFound : -1;
}

// With nBefore 70, the search starts at 69 in the group [64, 95]. If that group's minimum is not
// below nDepth, it jumps to 63.
int CNUVLexoraLexBlockList::FindShallowerInPage(const PAGE& page, int nBefore, int nDepth)
{
    int i = std::min(nBefore, page.nCount) - 1;
    while (i >= 0)
    {
        const int nGroupStart = i - i % c_nGroupSize;
        // A group minimum also covers records at or after nBefore. When it is below nDepth only
        // because of such a record, the inner loop finds nothing, ends at nGroupStart - 1 and
        // continues with the previous group.
        if (page.arGroupMinDepth[i / c_nGroupSize] >= nDepth)
        {
            i = nGroupStart - 1;
            continue;
        }
        for (; i >= nGroupStart; i--)
            if (page.ar[i].GetDepth() < nDepth)
                return i;
    }
    return -1;
}

// A bottom-up range query over leaves [m_nLeaves, m_nLeaves + nBefore). Right-edge nodes are met
// from right to left and lie right of every left-edge node, so the first shallower right node
// found is the rightmost.
int CNUVLexoraLexBlockList::FindPageBelowDepth(size_t nBefore, int nDepth) const
{
    nBefore = std::min(nBefore, m_arPages.size());
    // The nodes that cover pages [0, nBefore), visited from the right: the first with a
    // shallower block holds the page, found by going down its rightmost such branch.
    size_t nLeft = m_nLeaves;
    size_t nRight = m_nLeaves + nBefore;
    // The loop adds at most one node per tree level, and there are no more levels than bits in
    // size_t.
    size_t arLeftNodes[64];
    int nLeftNodes = 0;
    size_t nFound = 0;
    for (; nLeft < nRight && !nFound; nLeft /= 2, nRight /= 2)
    {
        if (nLeft & 1)
            arLeftNodes[nLeftNodes++] = nLeft++;
        if ((nRight & 1) && m_arMinDepthTree[nRight - 1] < nDepth)
            nFound = nRight - 1;
    }
    // Left-edge nodes were gathered left to right, so they are checked in reverse to keep the
    // rightmost-first order.
    for (int i = nLeftNodes - 1; i >= 0 && !nFound; i--)
        if (m_arMinDepthTree[arLeftNodes[i]] < nDepth)
            nFound = arLeftNodes[i];
    if (!nFound)
        return -1;
    // The descent prefers the right child whenever it holds a shallower block, which yields the
    // last qualifying page.
    while (nFound < m_nLeaves)
        nFound = m_arMinDepthTree[2 * nFound + 1] < nDepth ? 2 * nFound + 1 : 2 * nFound;
    return static_cast<int>(nFound - m_nLeaves);
}

// Recomputes the page's group minima from scratch, then its leaf and every ancestor up to the root
// (node 1). The size_t loop ends when the node reaches 0.
void CNUVLexoraLexBlockList::UpdateMinDepth(size_t nPage)
{
    PAGE& page = *m_arPages[nPage];
    std::fill(std::begin(page.arGroupMinDepth), std::end(page.arGroupMinDepth), INT_MAX);
    for (int i = 0; i < page.nCount; i++)
    {
        int& nGroupMin = page.arGroupMinDepth[i / c_nGroupSize];
        nGroupMin = std::min(nGroupMin, page.ar[i].GetDepth());
    }
    int nMin = INT_MAX;
    for (const int nGroupMin : page.arGroupMinDepth)
        nMin = std::min(nMin, nGroupMin);
    page.nMinDepth = nMin;
    size_t nNode = m_nLeaves + nPage;
    m_arMinDepthTree[nNode] = nMin;
    for (nNode /= 2; nNode >= 1; nNode /= 2)
        m_arMinDepthTree[nNode] = std::min(m_arMinDepthTree[2 * nNode], m_arMinDepthTree[2 * nNode + 1]);
}

// m_nLeaves is the smallest power of two not below the page count. For 5 pages it is 8, so leaves
// 8..12 hold pages and 13..15 hold INT_MAX. For 0 or 1 pages it is 1, and the inner-node loop does
// not run.
void CNUVLexoraLexBlockList::Reindex()
{
    m_arPageStart.resize(m_arPages.size());
    m_nLeaves = 1;
    while (m_nLeaves < m_arPages.size())
        m_nLeaves *= 2;
    m_arMinDepthTree.assign(2 * m_nLeaves, INT_MAX);
    int nStart = 0;
    for (size_t p = 0; p < m_arPages.size(); p++)
    {
        m_arPageStart[p] = nStart;
        nStart += m_arPages[p]->nCount;
        m_arMinDepthTree[m_nLeaves + p] = m_arPages[p]->nMinDepth;
    }
    for (size_t nNode = m_nLeaves - 1; nNode >= 1; nNode--)
        m_arMinDepthTree[nNode] = std::min(m_arMinDepthTree[2 * nNode], m_arMinDepthTree[2 * nNode + 1]);
    m_nCount = nStart;
}

void CNUVLexoraLexBlockList::Replace(int nFrom, int nTo, const NUV_LEX_BLOCKREC* pRecs, int nRecs)
{
    nFrom = std::clamp(nFrom, 0, m_nCount);
    nTo = std::clamp(nTo, nFrom, m_nCount);
    if (nRecs < 0)
        nRecs = 0;
    // The pages [nFirstPage, nEndPage) are rebuilt from: the head of the first one, the new
    // records, the tail of the last one.
    size_t nFirstPage = m_arPages.size();
    int nHeadCount = 0;
    // When appending to a last page that is not full, that page is rebuilt with the new records,
    // so appends fill it. A last page of 100 records plus 10 new ones becomes one page of 110.
    if (nFrom < m_nCount)
        nFirstPage = static_cast<size_t>(FindPage(nFrom, nHeadCount));
    else if (!m_arPages.empty() && m_arPages.back()->nCount < c_nPageSize)
        nFirstPage = m_arPages.size() - 1, nHeadCount = m_arPages.back()->nCount;
    size_t nEndPage = nFirstPage;
    int nTailOffset = 0;
    if (nTo < m_nCount)
    {
        // The page holding nTo is replaced too; its records from nTailOffset on are copied back as
        // the tail.
        nEndPage = static_cast<size_t>(FindPage(nTo, nTailOffset));
        nEndPage++;
    }
    else
    {
        nEndPage = m_arPages.size();
        // With no tail, every page from nFirstPage to the end is rebuilt from the head and the new
        // records.
        nTailOffset = -1;   // no tail
    }
    if (nEndPage < nFirstPage)
        nEndPage = nFirstPage;

    std::vector<PAGE*> arNew;
    PAGE* pOut = nullptr;
    // Copied records get their old page's delta added, so rebuilt pages start with nLineDelta 0.
    // The minima are kept as records go in, so Reindex needs only each page's nMinDepth.
    auto Put = [&](const NUV_LEX_BLOCKREC& rec, int nDelta) {
        if (!pOut || pOut->nCount == c_nPageSize)
        {
            pOut = NewPage();
            arNew.push_back(pOut);
        }
        int& nGroupMin = pOut->arGroupMinDepth[pOut->nCount / c_nGroupSize];
        NUV_LEX_BLOCKREC& out = pOut->ar[pOut->nCount++];
        out = rec;
        out.nStartLine += nDelta;
        out.nEndLine += nDelta;
        nGroupMin = std::min(nGroupMin, out.GetDepth());
        pOut->nMinDepth = std::min(pOut->nMinDepth, out.GetDepth());
    };
    if (nFirstPage < m_arPages.size())
    {
        const PAGE& first = *m_arPages[nFirstPage];
        for (int i = 0; i < nHeadCount; i++)
            Put(first.ar[i], first.nLineDelta);
    }
    for (int i = 0; i < nRecs; i++)
        Put(pRecs[i], 0);
    if (nTailOffset >= 0 && nEndPage > 0)
    {
        const PAGE& last = *m_arPages[nEndPage - 1];
        for (int i = nTailOffset; i < last.nCount; i++)
            Put(last.ar[i], last.nLineDelta);
    }
    // The old pages go back to the spare pool only after everything is copied out of them; freeing
    // earlier would let NewPage hand out a page still being read.
    for (size_t p = nFirstPage; p < nEndPage && p < m_arPages.size(); p++)
        FreePage(m_arPages[p]);
    // The min guards cover nFirstPage equal to the page count, when everything is appended after
    // the last page.
    m_arPages.erase(m_arPages.begin() + static_cast<std::ptrdiff_t>(std::min(nFirstPage, m_arPages.size())),
                    m_arPages.begin() + static_cast<std::ptrdiff_t>(std::min(nEndPage, m_arPages.size())));
    m_arPages.insert(m_arPages.begin() + static_cast<std::ptrdiff_t>(std::min(nFirstPage, m_arPages.size())),
                     arNew.begin(), arNew.end());
    Reindex();
}

// A negative nFrom shifts every block, since it is treated as 0.
void CNUVLexoraLexBlockList::ShiftLines(int nFrom, int nLines)
{
    if (nLines == 0 || nFrom >= m_nCount)
        return;
    int nOffset = 0;
    const size_t nPage = static_cast<size_t>(FindPage(std::max(nFrom, 0), nOffset));
    PAGE& page = *m_arPages[nPage];
    // From a page's first record, the page's delta alone moves it. Otherwise only records from
    // nOffset on are changed, for example offsets 88 to the end when shifting from index 600 with
    // the page starting at 512.
    if (nOffset == 0)
    {
        page.nLineDelta += nLines;
    }
    else
    {
        for (int i = nOffset; i < page.nCount; i++)
        {
            page.ar[i].nStartLine += nLines;
            page.ar[i].nEndLine += nLines;
        }
    }
    for (size_t p = nPage + 1; p < m_arPages.size(); p++)
        m_arPages[p]->nLineDelta += nLines;
}
}
