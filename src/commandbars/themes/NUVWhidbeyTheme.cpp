/*
 * Paints command bars in the Whidbey look. ApplySchemeColors fills the colour table from four
 * system colours, and the fill, gripper, highlight and tab-strip methods read those entries back
 * through GetColor. Popup bars get a flat menu background and the menu bar gets the frame face.
 * Toolbars get a gradient with a darker edge line, and highlights are a filled face inside a
 * one-pixel border of the hot-border colour.
 */
#include "commandbars/themes/NUVWhidbeyTheme.h"

#include "common/win/NUVDrawHelpers.h"
#include "common/win/NUVDrawScopes.h"

IMPLEMENT_DYNAMIC(CNUVWhidbeyTheme, CNUVOffice2003Theme)

void CNUVWhidbeyTheme::ApplySchemeColors()
{
    const COLORREF clrFace = GetColor(NUV_COLOR_BTNFACE);
    const COLORREF clrWindow = GetColor(NUV_COLOR_WINDOW);
    const COLORREF clrHighlight = GetColor(NUV_COLOR_HIGHLIGHT);
    const COLORREF clrShadow = GetColor(NUV_COLOR_BTNSHADOW);
    // Each entry's standard value comes only from the four colours read above, so the order of the
    // calls below does not change the result.
    auto set = [this](int nIndex, COLORREF clr) { m_arColors[nIndex].SetStandardValue(clr); };
    set(NUV_COLOR_TOOLBAR_GRADIENT, CNUVColorManager::BlendColors(clrWindow, clrFace, 75));
    set(NUV_COLOR_TOOLBAR_FACE, CNUVColorManager::BlendColors(clrFace, clrWindow, 90));
    set(NUV_COLOR_FRAME_FACE, clrFace);
    set(NUV_COLOR_HOT_FACE, CNUVColorManager::BlendColors(clrHighlight, clrWindow, 25));
    set(NUV_COLOR_HOT_BORDER, clrHighlight);
    set(NUV_COLOR_PUSHED_FACE, CNUVColorManager::BlendColors(clrHighlight, clrWindow, 45));
    set(NUV_COLOR_CHECKED_FACE, CNUVColorManager::BlendColors(clrHighlight, clrWindow, 15));
    set(NUV_COLOR_CHECKED_HOT_FACE, CNUVColorManager::BlendColors(clrHighlight, clrWindow, 35));
    set(NUV_COLOR_MENU_BACKGROUND, CNUVColorManager::BlendColors(clrWindow, clrFace, 85));
    set(NUV_COLOR_MENU_GUTTER, CNUVColorManager::BlendColors(clrFace, clrWindow, 80));
    set(NUV_COLOR_MENU_BORDER, CNUVColorManager::BlendColors(clrShadow, clrFace, 85));
    set(NUV_COLOR_SEPARATOR, CNUVColorManager::BlendColors(clrShadow, clrWindow, 60));
    set(NUV_COLOR_GRIPPER, CNUVColorManager::BlendColors(clrShadow, clrWindow, 75));
}

void CNUVWhidbeyTheme::FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    // The kind of bar picks the fill: popup bars and the menu bar are flat, and any other kind
    // falls through to the toolbar gradient.
    if (bar.nKind == nuvPaintPopupBar)
    {
        pDC->FillSolidRect(rcBar, GetColor(NUV_COLOR_MENU_BACKGROUND));
        return;
    }
    if (bar.nKind == nuvPaintMenuBar)
    {
        pDC->FillSolidRect(rcBar, GetColor(NUV_COLOR_FRAME_FACE));
        return;
    }
    // A toolbar: the gradient across the bar, its last line a shade darker.
    CNUVDrawHelpers::GradientFill(*pDC, rcBar, GetColor(NUV_COLOR_TOOLBAR_GRADIENT), GetColor(NUV_COLOR_TOOLBAR_FACE), !bar.bHorizontal);
    // The pen stays selected in the DC for the edge line drawn below.
    CNUVPenDC pen(pDC, CNUVColorManager::BlendColors(GetColor(NUV_COLOR_BTNSHADOW), GetColor(NUV_COLOR_TOOLBAR_FACE), 40));
    if (bar.bHorizontal)
    {
        // Rectangle right and bottom are exclusive, so bottom - 1 is the last row inside the bar;
        // a vertical bar gets its last column instead.
        pDC->MoveTo(rcBar.left, rcBar.bottom - 1);
        pDC->LineTo(rcBar.right, rcBar.bottom - 1);
    }
    else
    {
        pDC->MoveTo(rcBar.right - 1, rcBar.top);
        pDC->LineTo(rcBar.right - 1, rcBar.bottom);
    }
}

void CNUVWhidbeyTheme::DrawCommandBarGripper(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    // Only docked toolbars get a gripper; floating toolbars, menu bars and popups return before
    // anything is drawn.
    if (bar.nKind != nuvPaintToolBar || bar.bFloating)
        return;
    // Two columns of small dots with a light shadow.
    const COLORREF clrDot = GetColor(NUV_COLOR_GRIPPER);
    const COLORREF clrLight = GetColor(NUV_COLOR_BTNHIGHLIGHT);
    // Dots every 4 pixels along the bar's length, leaving 4 at each end; a horizontal bar 22 high
    // gets dots at i = 4, 8, 12 and 16.
    for (int i = 4; i < (bar.bHorizontal ? rcBar.Height() : rcBar.Width()) - 4; i += 4)
    {
        const CPoint pt = bar.bHorizontal ? CPoint(rcBar.left + 4, rcBar.top + i) : CPoint(rcBar.left + i, rcBar.top + 4);
        // The light square is offset one pixel and drawn first, so the dark dot drawn over it
        // leaves only a lower-right shadow.
        pDC->FillSolidRect(CRect(pt.x + 1, pt.y + 1, pt.x + 3, pt.y + 3), clrLight);
        pDC->FillSolidRect(CRect(pt.x, pt.y, pt.x + 2, pt.y + 2), clrDot);
    }
}

void CNUVWhidbeyTheme::FillHighlight(CDC* pDC, const CRect& rc, int nFaceColor)
{
    pDC->FillSolidRect(rc, GetColor(nFaceColor));
    CNUVPenDC pen(pDC, GetColor(NUV_COLOR_HOT_BORDER));
    // With the null brush, Rectangle draws only the border and leaves the face filled above.
    CNUVBrushDC brush(pDC, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    pDC->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
}

void CNUVWhidbeyTheme::FillTabStrip(CDC* pDC, const CRect& rcStrip)
{
    // The tab strip always runs the gradient with the flag FALSE, whatever the bar's orientation,
    // ending in the frame face.
    CNUVDrawHelpers::GradientFill(*pDC, rcStrip, GetColor(NUV_COLOR_TOOLBAR_GRADIENT), GetColor(NUV_COLOR_FRAME_FACE), FALSE);
}
