/*
 * Lays out status-bar panes from left to right in two passes. The first pass resets each pane's
 * output, numbers the visible panes and subtracts their widths, borders, margins and separator
 * spacing from the bar width to get the free space. The second pass places the panes, sharing the
 * free space among stretch panes. Once a fixed pane would pass the right edge, that pane and every
 * later visible one are marked cut off with an empty rectangle.
 */
#include "commandbars/NUVStatusBarLayout.h"

#include <algorithm>

namespace
{
int BorderOf(const NUV_STATUSPANE_LAYOUT& pane)
{
    return (pane.nStyle & NUV_SBPS_NOBORDERS) ? 0 : NUV_STATUSPANE_BORDER;
}
}

void NUVCalcStatusBarLayout(std::vector<NUV_STATUSPANE_LAYOUT>& arPanes, const CRect& rcBar, int nLeftMargin, int nPaneSpacing)
{
    int nFree = rcBar.Width();
    int nStretch = 0;
    BOOL bFirst = TRUE;
    for (size_t i = 0; i < arPanes.size(); i++)
    {
        NUV_STATUSPANE_LAYOUT& pane = arPanes[i];
        pane.bCutOff = FALSE;
        pane.rcPane = CRect();
        if (!pane.bVisible)
            continue;
        pane.nIndex = static_cast<int>(i);
        if (pane.nStyle & NUV_SBPS_STRETCH)
            nStretch++;
        nFree -= pane.nWidth + BorderOf(pane) + pane.rcMargins.left + pane.rcMargins.right;
        if (pane.bSeparator && !bFirst)
            nFree -= nPaneSpacing;
        bFirst = FALSE;
    }
    // Clamped so stretch panes never shrink below their own width.
    nFree = std::max(nFree, 0);

    int x = rcBar.left + nLeftMargin;
    bFirst = TRUE;
    BOOL bCutting = FALSE;
    for (NUV_STATUSPANE_LAYOUT& pane : arPanes)
    {
        if (!pane.bVisible)
            continue;
        if (bCutting)
        {
            pane.bCutOff = TRUE;
            continue;
        }
        // Separator spacing goes before every visible separator pane except the first visible
        // pane.
        if (pane.bSeparator && !bFirst)
            x += nPaneSpacing;
        bFirst = FALSE;
        int nWidth = pane.nWidth + BorderOf(pane);
        const BOOL bStretch = (pane.nStyle & NUV_SBPS_STRETCH) != 0;
        if (bStretch && nStretch > 0)
        {
            // The share is recomputed from what is left, so the last stretch pane gets the
            // remainder. 100 free over 3 panes gives 33, 33 and 34.
            const int nShare = nFree / nStretch;
            nWidth += nShare;
            nFree -= nShare;
            nStretch--;
        }
        const int nLeft = x + static_cast<int>(pane.rcMargins.left);
        int nRight = nLeft + nWidth;
        // A stretch pane is clipped to the bar's right edge, while a fixed pane is cut off along
        // with everything after it.
        if (nRight > rcBar.right)
        {
            if (!bStretch)
            {
                pane.bCutOff = TRUE;
                bCutting = TRUE;
                continue;
            }
            nRight = static_cast<int>(rcBar.right);
        }
        // max keeps a pane whose left edge is already past the bar from getting a negative width.
        pane.rcPane = CRect(nLeft, rcBar.top + pane.rcMargins.top, std::max(nLeft, nRight), rcBar.bottom - pane.rcMargins.bottom);
        x = nRight + static_cast<int>(pane.rcMargins.right);
    }
}
