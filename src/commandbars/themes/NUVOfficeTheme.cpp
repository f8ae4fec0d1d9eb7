/*
 * Draws the flat look with solid fills and one-pixel borders in place of edges. Popup items paint
 * the icon column first and any highlight over it, so separators and items keep the column
 * unbroken. Hot, checked and pushed states all go through FillHighlight, which later themes
 * override with gradients.
 */
#include "commandbars/themes/NUVOfficeTheme.h"

#include "common/win/NUVDrawScopes.h"

IMPLEMENT_DYNAMIC(CNUVOfficeTheme, CNUVPaintManager)

void CNUVOfficeTheme::FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    if (bar.nKind == nuvPaintPopupBar)
    {
        // Popups fill with the menu background, menu bars with the frame face and toolbars with
        // the toolbar face.
        pDC->FillSolidRect(rcBar, GetColor(NUV_COLOR_MENU_BACKGROUND));
        return;
    }
    pDC->FillSolidRect(rcBar, GetColor(bar.nKind == nuvPaintMenuBar ? NUV_COLOR_FRAME_FACE : NUV_COLOR_TOOLBAR_FACE));
}

void CNUVOfficeTheme::DrawPopupBarFrame(CDC* pDC, const CRect& rcBar)
{
    CNUVPenDC pen(pDC, GetColor(NUV_COLOR_MENU_BORDER));
    // The null brush keeps Rectangle from painting over the popup's contents.
    CNUVBrushDC brush(pDC, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    pDC->Rectangle(rcBar.left, rcBar.top, rcBar.right, rcBar.bottom);
}

void CNUVOfficeTheme::FillPopupGutter(CDC* pDC, const CRect& rcGutter)
{
    pDC->FillSolidRect(rcGutter, GetColor(NUV_COLOR_MENU_GUTTER));
}

void CNUVOfficeTheme::FillHighlight(CDC* pDC, const CRect& rc, int nFaceColor)
{
    pDC->FillSolidRect(rc, GetColor(nFaceColor));
    CNUVPenDC pen(pDC, GetColor(NUV_COLOR_HOT_BORDER));
    CNUVBrushDC brush(pDC, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    pDC->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
}

void CNUVOfficeTheme::DrawSeparator(CDC* pDC, const CRect& rcGap, const NUV_BAR_PAINT& bar)
{
    CNUVPenDC pen(pDC, GetColor(NUV_COLOR_SEPARATOR));
    if (bar.nKind == nuvPaintPopupBar)
    {
        const int y = rcGap.top + rcGap.Height() / 2;
        // The gutter is filled behind the separator too, so the icon column runs unbroken; the
        // line starts 6 pixels past it.
        FillPopupGutter(pDC, CRect(rcGap.left, rcGap.top, rcGap.left + GetPopupGutter(bar), rcGap.bottom));
        pDC->MoveTo(rcGap.left + GetPopupGutter(bar) + 6, y);
        pDC->LineTo(rcGap.right, y);
        return;
    }
    if (bar.bHorizontal)
    {
        const int x = rcGap.left + rcGap.Width() / 2;
        // Lines stop 3 pixels short of each end of the gap.
        pDC->MoveTo(x, rcGap.top + 3);
        pDC->LineTo(x, rcGap.bottom - 3);
        return;
    }
    const int y = rcGap.top + rcGap.Height() / 2;
    pDC->MoveTo(rcGap.left + 3, y);
    pDC->LineTo(rcGap.right - 3, y);
}

void CNUVOfficeTheme::DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar)
{
    if (bar.nKind == nuvPaintPopupBar)
    {
        FillPopupGutter(pDC, CRect(rc.left, rc.top, rc.left + GetPopupGutter(bar), rc.bottom));
        if (state.bHot)
        {
            CRect rcHot(rc);
            // The highlight is narrowed by a pixel on each side and drawn over the gutter; a
            // disabled hot item gets the menu background, so only its border shows.
            rcHot.DeflateRect(1, 0, 1, 0);
            FillHighlight(pDC, rcHot, state.bEnabled ? NUV_COLOR_HOT_FACE : NUV_COLOR_MENU_BACKGROUND);
        }
        if (state.bChecked)
        {
            // The checked box sits inside the gutter, inset 2 pixels sideways and 1 vertically;
            // with a 24-pixel gutter it spans left+2 to left+22.
            CRect rcCheck(rc.left + 2, rc.top + 1, rc.left + GetPopupGutter(bar) - 2, rc.bottom - 1);
            FillHighlight(pDC, rcCheck, state.bHot ? NUV_COLOR_CHECKED_HOT_FACE : NUV_COLOR_CHECKED_FACE);
        }
        return;
    }
    if (bar.nKind == nuvPaintMenuBar && state.bPopupOpen)
    {
        // A menu-bar item with its popup open is drawn open at the bottom: three sides in the menu
        // border colour, with the lines ending on rc.bottom so the item joins the popup below.
        pDC->FillSolidRect(rc, GetColor(NUV_COLOR_MENU_GUTTER));
        CNUVPenDC pen(pDC, GetColor(NUV_COLOR_MENU_BORDER));
        pDC->MoveTo(rc.left, rc.bottom);
        pDC->LineTo(rc.left, rc.top);
        pDC->LineTo(rc.right - 1, rc.top);
        pDC->LineTo(rc.right - 1, rc.bottom);
        return;
    }
    // Disabled toolbar and menu-bar controls draw no background at all.
    if (!state.bEnabled)
        return;
    if (state.bPressed || state.bPopupOpen)
        FillHighlight(pDC, rc, NUV_COLOR_PUSHED_FACE);
    else if (state.bChecked)
        FillHighlight(pDC, rc, state.bHot ? NUV_COLOR_CHECKED_HOT_FACE : NUV_COLOR_CHECKED_FACE);
    else if (state.bHot)
        FillHighlight(pDC, rc, NUV_COLOR_HOT_FACE);
}

void CNUVOfficeTheme::DrawCheckMark(CDC* pDC, const CRect& rc, COLORREF clr, BOOL bRadio)
{
    CRect rcBox(rc);
    rcBox.DeflateRect(2, 1, 2, 1);
    // A highlighted box is filled first, and the base class's glyph is drawn over it.
    FillHighlight(pDC, rcBox, NUV_COLOR_CHECKED_FACE);
    CNUVPaintManager::DrawCheckMark(pDC, rc, clr, bRadio);
}

void CNUVOfficeTheme::FillStatusBar(CDC* pDC, const CRect& rcBar)
{
    pDC->FillSolidRect(rcBar, GetColor(NUV_COLOR_FRAME_FACE));
}

void CNUVOfficeTheme::DrawStatusBarPane(CDC* pDC, const CRect& rcPane, LPCTSTR pszText, BOOL bBorders, BOOL bPopOut, BOOL bEnabled)
{
    if (bBorders)
    {
        CNUVPenDC pen(pDC, GetColor(NUV_COLOR_STATUSBAR_BORDER));
        CNUVBrushDC brush(pDC, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
        pDC->Rectangle(rcPane.left, rcPane.top, rcPane.right, rcPane.bottom);
    }
    // Borders are passed as FALSE so the base class adds no 3D edge over the flat rectangle.
    CNUVPaintManager::DrawStatusBarPane(pDC, rcPane, pszText, FALSE, bPopOut, bEnabled);
}
