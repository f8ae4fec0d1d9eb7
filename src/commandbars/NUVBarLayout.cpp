/*
 * Computes where a bar's controls go, writing the results into the caller's item vector, which the
 * layout holds by reference. WrapControls marks the first item of each row or hides the overflow.
 * CalcSize turns those marks into rectangles. Calc picks a content width for the request's mode
 * and then runs both. Vertical bars are handled by swapping x and y in every size, rectangle and
 * metric, laying the items out as rows, and swapping back. NUVCalcExpandLayout runs Calc in hide
 * mode and can reserve room for an expand button.
 */
#include "commandbars/NUVBarLayout.h"

#include <algorithm>
#include <utility>

namespace
{
CRect SwapRect(const CRect& rc)
{
    return CRect(rc.top, rc.left, rc.bottom, rc.right);
}

CSize SwapSize(const CSize& sz)
{
    return CSize(sz.cy, sz.cx);
}

int MaxInt(LONG a, LONG b)
{
    return static_cast<int>(a > b ? a : b);
}
}

CNUVBarLayout::CNUVBarLayout(std::vector<NUV_BAR_LAYOUT_ITEM>& arItems, const NUV_BAR_LAYOUT_METRICS& metrics)
    : m_arItems(arItems), m_metrics(metrics)
{
}

int CNUVBarLayout::GapBefore(const NUV_BAR_LAYOUT_ITEM& item) const
{
    return item.bBeginGroup ? m_metrics.nSeparator : static_cast<int>(m_metrics.szSpacing.cx);
}

DWORD CNUVBarLayout::WrapControls(int nWidth, BOOL bHide)
{
    DWORD dwResult = 0;
    int x = 0;
    int nRowFirst = -1;
    BOOL bHiding = FALSE;   // hidden up to the next forced row start
    // Outputs are reset first, so a wrap never inherits marks from an earlier width tried by the
    // searches in Calc.
    for (auto& item : m_arItems)
    {
        item.bWrap = FALSE;
        item.bHidden = FALSE;
    }
    for (int i = 0; i < static_cast<int>(m_arItems.size()); i++)
    {
        NUV_BAR_LAYOUT_ITEM& item = m_arItems[static_cast<size_t>(i)];
        if (!item.bVisible)
            continue;
        // After a control is hidden for not fitting, every later control is hidden too, until one
        // flagged to start a row gets a fresh start.
        if (bHiding && !item.bWrapRow)
        {
            item.bHidden = TRUE;
            continue;
        }
        bHiding = FALSE;
        const BOOL bRowStart = nRowFirst < 0 || item.bWrapRow;
        const int nGap = bRowStart ? 0 : GapBefore(item);
        if (bRowStart)
            x = 0;
        // Without hide mode, a row start is placed even when it is wider than nWidth, so an
        // oversized control sits alone in its row.
        if (x + nGap + item.sz.cx <= nWidth || (bRowStart && !bHide))
        {
            if (bRowStart)
            {
                item.bWrap = TRUE;
                nRowFirst = i;
            }
            x += nGap + static_cast<int>(item.sz.cx);
            continue;
        }
        if (bHide)
        {
            item.bHidden = TRUE;
            bHiding = TRUE;
            dwResult |= NUV_LAYOUT_HIDDEN;
            continue;
        }
        // Break at the nearest control of this row that begins a group, else at this control.
        int nBreak = i;
        // The search includes the current control but not the row's first. Example: width 100,
        // spacing 0, separator 6, sizes 40, 40 (begins group), 40. The second control ends at 86
        // and the third would end at 126. The search stops at the second, so the new row holds 40
        // + 40 = 80.
        for (int k = i; k > nRowFirst; k--)
        {
            const NUV_BAR_LAYOUT_ITEM& other = m_arItems[static_cast<size_t>(k)];
            if (other.bVisible && other.bBeginGroup)
            {
                nBreak = k;
                break;
            }
        }
        m_arItems[static_cast<size_t>(nBreak)].bWrap = TRUE;
        nRowFirst = nBreak;
        dwResult |= NUV_LAYOUT_WRAPPED;
        x = 0;
        for (int k = nBreak; k <= i; k++)
        {
            const NUV_BAR_LAYOUT_ITEM& other = m_arItems[static_cast<size_t>(k)];
            if (other.bVisible)
                x += (k == nBreak ? 0 : GapBefore(other)) + static_cast<int>(other.sz.cx);
        }
    }
    return dwResult;
}

CSize CNUVBarLayout::CalcSize()
{
    // Coordinates start inside the left and top borders; WrapAndSize adds the right and bottom
    // borders afterwards.
    int y = m_metrics.rcBorders.top;
    int nRight = m_metrics.rcBorders.left;
    int nRow = -1;
    size_t i = 0;
    while (i < m_arItems.size())
    {
        NUV_BAR_LAYOUT_ITEM& first = m_arItems[i];
        if (!first.bVisible || first.bHidden)
        {
            first.rc = CRect();
            first.nRow = -1;
            i++;
            continue;
        }
        // One row: from this item to the next that starts a row.
        nRow++;
        if (nRow > 0)
            y += first.bBeginGroup ? m_metrics.nSeparator : static_cast<int>(m_metrics.szSpacing.cy);
        size_t nEnd = i + 1;
        while (nEnd < m_arItems.size() && !(m_arItems[nEnd].bVisible && !m_arItems[nEnd].bHidden && m_arItems[nEnd].bWrap))
            nEnd++;
        int x = m_metrics.rcBorders.left;
        int nThickness = 0;
        BOOL bFirstInRow = TRUE;
        for (size_t k = i; k < nEnd; k++)
        {
            NUV_BAR_LAYOUT_ITEM& item = m_arItems[k];
            if (!item.bVisible || item.bHidden)
            {
                item.rc = CRect();
                item.nRow = -1;
                continue;
            }
            if (!bFirstInRow)
                x += GapBefore(item);
            bFirstInRow = FALSE;
            item.rc = CRect(CPoint(x, y), item.sz);
            item.nRow = nRow;
            x += static_cast<int>(item.sz.cx);
            // The row is as thick as its tallest control.
            nThickness = MaxInt(nThickness, item.sz.cy);
        }
        if (m_metrics.bCenter)
        {
            for (size_t k = i; k < nEnd; k++)
            {
                NUV_BAR_LAYOUT_ITEM& item = m_arItems[k];
                if (item.nRow == nRow)
                    item.rc.OffsetRect(0, (nThickness - static_cast<int>(item.sz.cy)) / 2);
            }
        }
        nRight = std::max(nRight, x);
        y += nThickness;
        i = nEnd;
    }
    return CSize(nRight, y);
}

int CNUVBarLayout::GetRowCount() const
{
    int nRows = 0;
    for (const auto& item : m_arItems)
    {
        if (item.bVisible && !item.bHidden && item.bWrap)
            nRows++;
    }
    return nRows;
}

CSize CNUVBarLayout::WrapAndSize(int nWidth, BOOL bHide, DWORD* pdwResult)
{
    const DWORD dwResult = WrapControls(nWidth, bHide);
    if (pdwResult)
        *pdwResult = dwResult;
    const CSize szContent = CalcSize();
    // With no rows the content would be only the borders, so a fixed empty size is used instead.
    if (GetRowCount() == 0)
    {
        // Nothing shown: the bar keeps the size of one button.
        return CSize(m_metrics.rcBorders.left + m_metrics.rcBorders.right + NUV_EMPTY_BAR_WIDTH,
                     m_metrics.rcBorders.top + m_metrics.rcBorders.bottom + NUV_EMPTY_BAR_HEIGHT);
    }
    return CSize(szContent.cx + m_metrics.rcBorders.right, szContent.cy + m_metrics.rcBorders.bottom);
}

void CNUVBarLayout::Swap()
{
    for (auto& item : m_arItems)
    {
        item.sz = SwapSize(item.sz);
        item.rc = SwapRect(item.rc);
    }
    m_metrics.rcBorders = SwapRect(m_metrics.rcBorders);
    m_metrics.szSpacing = SwapSize(m_metrics.szSpacing);
}

CSize CNUVBarLayout::Calc(const NUV_BAR_LAYOUT_REQUEST& request, DWORD* pdwResult)
{
    const DWORD dwMode = request.dwMode;
    const BOOL bVertical = request.bVertical;
    if (bVertical)
        Swap();
    // Request lengths include the borders; removing them gives the content width that WrapControls
    // expects. After a swap these are the top and bottom borders.
    const int nBorders = static_cast<int>(m_metrics.rcBorders.left + m_metrics.rcBorders.right);
    const BOOL bHide = (dwMode & NUV_LM_HIDEWRAP) != 0;
    const BOOL bDocked = (dwMode & (NUV_LM_HORZDOCK | NUV_LM_VERTDOCK)) != 0;
    DWORD dwResult = 0;
    CSize sz;

    if (bDocked)
    {
        const int nWidth = ((dwMode & NUV_LM_MRUWIDTH) && request.nMRUWidth > 0) ? request.nMRUWidth : request.nLength;
        sz = WrapAndSize(nWidth - nBorders, bHide, &dwResult);
    }
    else if (dwMode & NUV_LM_LENGTHY)
    {
        // The smallest width whose height fits the requested height.
        int nLow = 0;
        int nHigh = NUV_MAX_BAR_LENGTH;
        // Binary search over content widths 0..NUV_MAX_BAR_LENGTH, which relies on a wider bar
        // never being taller. If no width fits, nLow ends at NUV_MAX_BAR_LENGTH.
        while (nLow < nHigh)
        {
            const int nMid = (nLow + nHigh) / 2;
            if (WrapAndSize(nMid, bHide, nullptr).cy <= request.nLength)
                nHigh = nMid;
            else
                nLow = nMid + 1;
        }
        sz = WrapAndSize(nLow, bHide, &dwResult);
    }
    else if (dwMode & NUV_LM_BALANCE)
    {
        sz = WrapAndSize(request.nMRUWidth - nBorders, bHide, &dwResult);
        // With no last width known, a result more than three times as tall as it is wide starts a
        // search for the smallest width whose bar is at least as wide as it is tall.
        if (request.nMRUWidth <= 0 && sz.cy > 3 * sz.cx)
        {
            int nLow = 0;
            int nHigh = NUV_MAX_BAR_LENGTH;
            while (nLow < nHigh)
            {
                const int nMid = (nLow + nHigh) / 2;
                const CSize szMid = WrapAndSize(nMid, bHide, nullptr);
                if (szMid.cx >= szMid.cy)
                    nHigh = nMid;
                else
                    nLow = nMid + 1;
            }
            sz = WrapAndSize(nLow, bHide, &dwResult);
        }
    }
    else
    {
        // Floating: the narrowest width that keeps the number of rows of the width asked for.
        const int nWidth = (((dwMode & NUV_LM_MRUWIDTH) && request.nMRUWidth > 0) ? request.nMRUWidth : request.nLength) - nBorders;
        // The row count at the offered width becomes the target. The search then narrows the width
        // as far as that count allows, removing slack at the end of the rows.
        WrapControls(nWidth, bHide);
        const int nRows = GetRowCount();
        int nLow = 0;
        int nHigh = std::max(nWidth, 0);
        while (nLow < nHigh)
        {
            const int nMid = (nLow + nHigh) / 2;
            WrapControls(nMid, bHide);
            if (GetRowCount() <= nRows)
                nHigh = nMid;
            else
                nLow = nMid + 1;
        }
        sz = WrapAndSize(nLow, bHide, &dwResult);
    }

    if (bDocked)
    {
        // A docked bar may be stretched to the full offered length and is never shorter than
        // nMinLength.
        if (dwMode & NUV_LM_STRETCH)
            sz.cx = std::max(static_cast<int>(sz.cx), request.nLength);
        sz.cx = std::max(static_cast<int>(sz.cx), request.nMinLength);
    }
    if (bVertical)
    {
        // The second swap restores the sizes and turns rectangles computed in swapped space into
        // the bar's real coordinates.
        Swap();
        sz = SwapSize(sz);
    }
    if (pdwResult)
        *pdwResult = dwResult;
    return sz;
}

NUV_EXPAND_LAYOUT NUVCalcExpandLayout(std::vector<NUV_BAR_LAYOUT_ITEM>& arItems, const NUV_BAR_LAYOUT_METRICS& metrics,
                                      const NUV_BAR_LAYOUT_REQUEST& request, BOOL bAlways)
{
    NUV_EXPAND_LAYOUT result;
    NUV_BAR_LAYOUT_REQUEST hide = request;
    hide.dwMode |= NUV_LM_HIDEWRAP;
    const BOOL bCommit = (request.dwMode & NUV_LM_COMMIT) != 0;
    auto Along = [&](CSize& sz) -> LONG& { return request.bVertical ? sz.cy : sz.cx; };
    if (!bAlways && !bCommit)
    {
        // Without a commit only a size is measured: once at the smallest possible length (1, with
        // no stretch and no last width), then at the requested length.
        NUV_BAR_LAYOUT_REQUEST smallest = hide;
        smallest.nLength = 1;
        smallest.dwMode &= ~(NUV_LM_STRETCH | NUV_LM_MRUWIDTH);
        smallest.nMinLength = 0;
        CSize szMin = CNUVBarLayout(arItems, metrics).Calc(smallest);
        result.sz = CNUVBarLayout(arItems, metrics).Calc(hide, &result.dwResult);
        const auto nVisible = std::count_if(arItems.begin(), arItems.end(), [](const NUV_BAR_LAYOUT_ITEM& item) { return item.bVisible; });
        // With more than one visible control, the measured length never goes below the smallest
        // bar's length plus the button thickness.
        if (nVisible > 1)
            Along(result.sz) = std::max(Along(result.sz), Along(szMin) + NUV_EXPAND_BUTTON_THICKNESS);
        return result;
    }
    if (!bAlways)
    {
        result.sz = CNUVBarLayout(arItems, metrics).Calc(hide, &result.dwResult);
        // A commit without bAlways keeps the plain layout, with no button, when nothing was
        // hidden.
        if (!(result.dwResult & NUV_LAYOUT_HIDDEN))
            return result;
    }
    // The button's place is taken from the end of the bar.
    NUV_BAR_LAYOUT_METRICS reserved = metrics;
    (request.bVertical ? reserved.rcBorders.bottom : reserved.rcBorders.right) += NUV_EXPAND_BUTTON_THICKNESS;
    result.sz = CNUVBarLayout(arItems, reserved).Calc(hide, &result.dwResult);
    result.bExpandButton = TRUE;
    if (request.bVertical)
    {
        const int nBottom = static_cast<int>(result.sz.cy - metrics.rcBorders.bottom);
        result.rcExpand = CRect(metrics.rcBorders.left, nBottom - NUV_EXPAND_BUTTON_THICKNESS,
                                result.sz.cx - metrics.rcBorders.right, nBottom);
    }
    else
    {
        // Example, horizontal: bar width 200 and right border 2 give nRight 198, so the button
        // spans x 187..198 between the top and bottom borders.
        const int nRight = static_cast<int>(result.sz.cx - metrics.rcBorders.right);
        result.rcExpand = CRect(nRight - NUV_EXPAND_BUTTON_THICKNESS, metrics.rcBorders.top, nRight,
                                result.sz.cy - metrics.rcBorders.bottom);
    }
    return result;
}
