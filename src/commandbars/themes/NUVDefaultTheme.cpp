/*
 * Draws the classic command-bar look from system colours and Win32 three-dimensional edges. Each
 * method picks a fill or an edge by the bar's kind, orientation and docking, and leaves alone any
 * state it has no drawing for. The embossed disabled text takes the place of the base class's
 * plain grey text.
 */
#include "commandbars/themes/NUVDefaultTheme.h"

#include "common/win/NUVDrawScopes.h"

IMPLEMENT_DYNAMIC(CNUVDefaultTheme, CNUVPaintManager)

namespace
{
// Copies the CRect into a plain RECT for DrawEdge, which draws all four sides of the requested
// edge style inside the rectangle.
void Edge(CDC* pDC, const CRect& rc, UINT nEdge)
{
    RECT r = {rc.left, rc.top, rc.right, rc.bottom};
    ::DrawEdge(*pDC, &r, nEdge, BF_RECT);
}
}

void CNUVDefaultTheme::FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    pDC->FillSolidRect(rcBar, GetColor(bar.nKind == nuvPaintPopupBar ? NUV_COLOR_MENU : NUV_COLOR_BTNFACE));
    // Only docked toolbars get the raised border; floating toolbars, menu bars and popups stay
    // flat.
    if (bar.nKind == nuvPaintToolBar && !bar.bFloating)
        Edge(pDC, rcBar, BDR_RAISEDINNER);
}

void CNUVDefaultTheme::DrawCommandBarGripper(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    if (bar.nKind != nuvPaintToolBar || bar.bFloating)
        return;
    // Example: a horizontal bar (0,0,200,26) gives the strip (3,3,6,23), three pixels wide and
    // inset three pixels from each end.
    const CRect rcGrip = bar.bHorizontal ? CRect(rcBar.left + 3, rcBar.top + 3, rcBar.left + 6, rcBar.bottom - 3)
                                         : CRect(rcBar.left + 3, rcBar.top + 3, rcBar.right - 3, rcBar.top + 6);
    Edge(pDC, rcGrip, BDR_RAISEDINNER);
}

void CNUVDefaultTheme::DrawPopupBarFrame(CDC* pDC, const CRect& rcBar)
{
    Edge(pDC, rcBar, EDGE_RAISED);
}

void CNUVDefaultTheme::DrawSeparator(CDC* pDC, const CRect& rcGap, const NUV_BAR_PAINT& bar)
{
    // Popups and vertical bars need a horizontal line: for a gap with top 10 and height 7, y is 12
    // and the etched line covers rows 12 and 13.
    if (bar.nKind == nuvPaintPopupBar || !bar.bHorizontal)
    {
        const int y = rcGap.top + rcGap.Height() / 2 - 1;
        Edge(pDC, CRect(rcGap.left + 1, y, rcGap.right - 1, y + 2), EDGE_ETCHED);
        return;
    }
    const int x = rcGap.left + rcGap.Width() / 2 - 1;
    Edge(pDC, CRect(x, rcGap.top + 1, x + 2, rcGap.bottom - 1), EDGE_ETCHED);
}

void CNUVDefaultTheme::DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar)
{
    if (bar.nKind == nuvPaintPopupBar)
    {
        if (state.bHot)
            pDC->FillSolidRect(rc, GetColor(NUV_COLOR_HIGHLIGHT));
        return;
    }
    // Checked controls sink only on toolbars; a checked control on a menu bar falls through to the
    // hot test below.
    if (state.bPressed || state.bPopupOpen || (state.bChecked && bar.nKind == nuvPaintToolBar))
    {
        // A checked control at rest gets a half blend of highlight and face under the sunken edge,
        // so it reads as latched rather than being pressed.
        if (state.bChecked && !state.bHot && !state.bPressed)
            pDC->FillSolidRect(rc, CNUVColorManager::BlendColors(GetColor(NUV_COLOR_BTNHIGHLIGHT), GetColor(NUV_COLOR_BTNFACE), 50));
        Edge(pDC, rc, BDR_SUNKENOUTER);
        return;
    }
    // Disabled controls never rise when hot.
    if (state.bHot && state.bEnabled)
        Edge(pDC, rc, BDR_RAISEDINNER);
}

COLORREF CNUVDefaultTheme::GetControlTextColor(const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) const
{
    if (!state.bEnabled)
        return GetColor(NUV_COLOR_GRAYTEXT);
    if (bar.nKind == nuvPaintPopupBar)
        return state.bHot ? GetColor(NUV_COLOR_HIGHLIGHTTEXT) : GetColor(NUV_COLOR_MENUTEXT);
    return GetColor(NUV_COLOR_BTNTEXT);
}

void CNUVDefaultTheme::DrawDisabledText(CDC* pDC, LPCTSTR pszText, CRect rc, UINT nFormat)
{
    // Embossed: a light copy one pixel down and right under the grey text.
    CRect rcLight(rc);
    rcLight.OffsetRect(1, 1);
    pDC->SetTextColor(GetColor(NUV_COLOR_BTNHIGHLIGHT));
    pDC->DrawText(pszText, -1, &rcLight, nFormat);
    pDC->SetTextColor(GetColor(NUV_COLOR_BTNSHADOW));
    pDC->DrawText(pszText, -1, &rc, nFormat);
}
