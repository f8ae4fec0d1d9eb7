/*
 * Lays out the docked toolbars of a dock bar in rows. NUVCalcDockBarLayout cuts the bar list at
 * each null into rows and stacks them, using the running thickness as each row's offset.
 * NUVCalcDockRow works in row coordinates: it places each bar at its preferred position, removes
 * overlaps in three passes and compresses a row that is too long. When even the minimum lengths do
 * not fit, it names one bar to wrap; the caller drops that bar, lays the row out again, and starts
 * the next row with the dropped bars. The bars are laid out at their final lengths only with
 * bCommit.
 */
#include "commandbars/NUVDockLayout.h"

#include <algorithm>

#include "commandbars/NUVBarLayout.h"

namespace
{
// One bar during a row layout, in row coordinates (x along the row, y across it).
struct DOCK_INFO
{
    INUVDockedBar* pBar = nullptr;
    CRect rc;
    // The place before any pushing; compression may move the bar back towards its left edge.
    CRect rcOriginal;
    int nIndex = 0;          // in the row's order
    int nMinLength = 0;
    int nTotalMinLength = 0; // of the bars before it
    // Set only by the first pass, when the bar was moved right past its predecessor.
    BOOL bPushed = FALSE;
};

// Swaps a vertical bar's size so that cx is along the row and cy across it: (20, 100) becomes
// (100, 20).
CSize Along(const CSize& sz, BOOL bHorizontal)
{
    return bHorizontal ? sz : CSize(sz.cy, sz.cx);
}

DWORD RowMode(BOOL bHorizontal)
{
    return bHorizontal ? (NUV_LM_HORZ | NUV_LM_HORZDOCK) : NUV_LM_VERTDOCK;
}

// Returns the bar's length along the row for nLength and, when asked, its thickness across it.
int Measure(INUVDockedBar* pBar, int nLength, DWORD dwMode, BOOL bHorizontal, int* pnThickness = nullptr)
{
    const CSize sz = Along(pBar->CalcBarLayout(nLength, dwMode), bHorizontal);
    if (pnThickness)
        *pnThickness = static_cast<int>(sz.cy);
    return static_cast<int>(sz.cx);
}

// A bar may not be pushed by its neighbour when the neighbour came later in the row and did not
// move itself: the earlier bar keeps its place and the later one gives way.
BOOL MayPush(const DOCK_INFO& neighbour, const DOCK_INFO& bar)
{
    // With row indexes 0 and 2, the bar at 2 may be pushed by the bar at 0. It may not be pushed
    // by an unpushed neighbour at 3.
    return !(neighbour.nIndex > bar.nIndex && !neighbour.bPushed);
}
}

NUV_DOCK_ROW_RESULT NUVCalcDockRow(const std::vector<INUVDockedBar*>& arRow, int nOffset, int nLength, BOOL bHorizontal)
{
    NUV_DOCK_ROW_RESULT result;
    const DWORD dwMode = RowMode(bHorizontal);
    std::vector<DOCK_INFO> arInfo;
    for (size_t i = 0; i < arRow.size(); i++)
    {
        DOCK_INFO info;
        info.pBar = arRow[i];
        info.nIndex = static_cast<int>(i);
        int nThickness = 0;
        const int nWidth = Measure(info.pBar, nLength, dwMode, bHorizontal, &nThickness);
        CRect rcPreferred = info.pBar->GetPreferredRect();
        // In a vertical dock the rows are columns, so the preferred position along the row is the
        // top.
        const int nLeft = static_cast<int>(bHorizontal ? rcPreferred.left : rcPreferred.top);
        // Negative preferred positions are clamped to 0; across the row the bar spans nOffset to
        // nOffset plus its thickness.
        info.rc = CRect(std::max(nLeft, 0), nOffset, std::max(nLeft, 0) + nWidth, nOffset + nThickness);
        info.rcOriginal = info.rc;
        arInfo.push_back(info);
    }
    // The sort is stable, so bars wanting the same position keep the row's order.
    std::stable_sort(arInfo.begin(), arInfo.end(), [](const DOCK_INFO& a, const DOCK_INFO& b) { return a.rc.left < b.rc.left; });
    const int nCount = static_cast<int>(arInfo.size());

    // Pushing right, then left from the end, then whatever still overlaps goes right.
    for (int i = 1; i < nCount; i++)
    {
        DOCK_INFO& info = arInfo[static_cast<size_t>(i)];
        const DOCK_INFO& prev = arInfo[static_cast<size_t>(i - 1)];
        // A bar that MayPush forbids stays overlapping here; the later passes resolve it.
        if (info.rc.left < prev.rc.right && MayPush(prev, info))
        {
            info.rc.OffsetRect(prev.rc.right - info.rc.left, 0);
            info.bPushed = TRUE;
        }
    }
    // From the end, bars running past their limit (nLength, or the next bar's left) are pulled
    // back, but never past 0. With nLength 100, a bar at 80..130 moves by max(-30, -80) to
    // 50..100, and one at 10..130 moves only by -10.
    for (int i = nCount - 1; i >= 0; i--)
    {
        DOCK_INFO& info = arInfo[static_cast<size_t>(i)];
        const int nLimit = i == nCount - 1 ? nLength : static_cast<int>(arInfo[static_cast<size_t>(i + 1)].rc.left);
        if (info.rc.right > nLimit && (i == nCount - 1 || MayPush(arInfo[static_cast<size_t>(i + 1)], info)))
            info.rc.OffsetRect(std::max(nLimit - static_cast<int>(info.rc.right), -static_cast<int>(info.rc.left)), 0);
    }
    // This pass has no exceptions, so afterwards no bars overlap, though the last may end beyond
    // nLength.
    for (int i = 1; i < nCount; i++)
    {
        DOCK_INFO& info = arInfo[static_cast<size_t>(i)];
        const DOCK_INFO& prev = arInfo[static_cast<size_t>(i - 1)];
        if (info.rc.left < prev.rc.right)
            info.rc.OffsetRect(prev.rc.right - info.rc.left, 0);
    }

    // Too long: compress from the right, down to each bar's minimum length.
    if (nCount > 0 && arInfo.back().rc.right > nLength)
    {
        int nTotal = 0;
        for (DOCK_INFO& info : arInfo)
        {
            // A bar that can hide controls is measured at length 1 to get its smallest length; any
            // other bar cannot shrink below its current width.
            info.nMinLength = info.pBar->CanHideControls() ? Measure(info.pBar, 1, dwMode, bHorizontal) : info.rc.Width();
            // The sum of the earlier bars' minimums is the leftmost point this bar may start at
            // while they still fit.
            info.nTotalMinLength = nTotal;
            nTotal += info.nMinLength;
        }
        int nLimit = nLength;
        for (int i = nCount - 1; i >= 0; i--)
        {
            DOCK_INFO& info = arInfo[static_cast<size_t>(i)];
            // The right edge goes to nLimit. The left edge keeps the bar's width if that ends at
            // nLimit, else stays at the smaller of its current and original left, so the bar
            // shrinks in place. For example, a bar at 90..130 with limit 100 becomes 90..100.
            int nLeft = std::max(static_cast<int>(std::min(info.rc.left, info.rcOriginal.left)), nLimit - info.rc.Width());
            nLeft = std::max(nLeft, info.nTotalMinLength);
            // A row of one bar never wraps; it is squeezed into whatever length there is.
            if (nLimit - nLeft < info.nMinLength && nCount > 1)
            {
                // Nothing can shrink enough: the last bar of the row's order goes to the next line.
                const auto it = std::max_element(arInfo.begin(), arInfo.end(), [](const DOCK_INFO& a, const DOCK_INFO& b) { return a.nIndex < b.nIndex; });
                result.pWrapBar = it->pBar;
                // No places are returned; the caller lays out the row again without pWrapBar.
                return result;
            }
            info.rc.left = std::max(nLeft, 0);
            info.rc.right = nLimit;
            // The next bar to the left must end where this one now starts.
            nLimit = static_cast<int>(info.rc.left);
        }
    }

    // The row is as thick as its thickest bar at its final length.
    for (DOCK_INFO& info : arInfo)
    {
        int nThickness = 0;
        // The thickness is measured again at the final length, since it can differ from the one at
        // full length.
        Measure(info.pBar, info.rc.Width(), dwMode, bHorizontal, &nThickness);
        result.nThickness = std::max(result.nThickness, nThickness);
    }
    for (int i = 0; i < nCount; i++)
    {
        const DOCK_INFO& info = arInfo[static_cast<size_t>(i)];
        NUV_DOCK_PLACE place;
        place.pBar = info.pBar;
        CRect rc = info.rc;
        // A stretched bar fills the gap to its neighbours, or to 0 and nLength at the ends.
        // Between bars at 0..30 and 80..100, a bar at 40..60 becomes 30..80.
        if (info.pBar->IsStretched())
        {
            const int nPrevRight = i == 0 ? 0 : static_cast<int>(arInfo[static_cast<size_t>(i - 1)].rc.right);
            rc.left = std::min(nPrevRight, static_cast<int>(rc.left));
            rc.right = i == nCount - 1 ? nLength : static_cast<int>(arInfo[static_cast<size_t>(i + 1)].rc.left);
        }
        // Every bar takes the full thickness of the row.
        rc.top = nOffset;
        rc.bottom = nOffset + result.nThickness;
        place.nLength = rc.Width();
        place.nRowThickness = result.nThickness;
        // A vertical dock swaps the axes back, so the row's x becomes the dock bar's y.
        place.rc = bHorizontal ? rc : CRect(rc.top, rc.left, rc.bottom, rc.right);
        result.arPlaces.push_back(place);
    }
    return result;
}

CSize NUVCalcDockBarLayout(const std::vector<INUVDockedBar*>& arBars, int nLength, DWORD dwMode, BOOL bCommit,
                           std::vector<NUV_DOCK_PLACE>* parPlaces)
{
    // The layout is horizontal unless NUV_LM_VERTDOCK is set.
    const BOOL bHorizontal = (dwMode & NUV_LM_VERTDOCK) == 0;
    const BOOL bStretch = (dwMode & NUV_LM_STRETCH) != 0;
    int nThickness = 0;
    if (parPlaces)
        parPlaces->clear();
    // The rows stack because nThickness, the offset of the next row, grows by each row laid out.
    auto LayRow = [&](std::vector<INUVDockedBar*> arRow) {
        // A row that asks for a wrap gives up bars until it fits; they form the rows below it.
        while (!arRow.empty())
        {
            std::vector<INUVDockedBar*> arOverflow;
            NUV_DOCK_ROW_RESULT row;
            for (;;)
            {
                row = NUVCalcDockRow(arRow, nThickness, nLength, bHorizontal);
                if (!row.pWrapBar)
                    break;
                arRow.erase(std::find(arRow.begin(), arRow.end(), row.pWrapBar));
                // Wrapped bars leave from the back of the row's order, so inserting each at the
                // front keeps the overflow in that order.
                arOverflow.insert(arOverflow.begin(), row.pWrapBar);
            }
            nThickness += row.nThickness;
            // Without bCommit only the thickness is computed; the bars are not committed and no
            // places are listed.
            if (bCommit)
            {
                for (NUV_DOCK_PLACE& place : row.arPlaces)
                {
                    const DWORD dwCommit = RowMode(bHorizontal) | NUV_LM_COMMIT | (place.pBar->IsStretched() ? NUV_LM_STRETCH : 0);
                    place.pBar->CalcBarLayout(place.nLength, dwCommit);
                    if (parPlaces)
                        parPlaces->push_back(place);
                }
            }
            // The bars that wrapped form the next row, laid out below this one.
            arRow = std::move(arOverflow);
        }
    };
    std::vector<INUVDockedBar*> arRow;
    for (INUVDockedBar* pBar : arBars)
    {
        if (pBar)
        {
            arRow.push_back(pBar);
            continue;
        }
        // An empty row, from a leading or repeated null, adds no thickness.
        LayRow(std::move(arRow));
        // The moved-from vector is in an unspecified state, so it is cleared before it collects
        // the next row.
        arRow.clear();
    }
    // The last row has no null after it.
    LayRow(std::move(arRow));
    // Along the rows the size is NUV_MAX_BAR_LENGTH when stretched and 0 otherwise.
    const int nAlong = bStretch ? NUV_MAX_BAR_LENGTH : 0;
    return bHorizontal ? CSize(nAlong, nThickness) : CSize(nThickness, nAlong);
}
