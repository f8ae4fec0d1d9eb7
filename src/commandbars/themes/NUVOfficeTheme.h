// CNUVOfficeTheme: theme 1, the flat look: pale bars, popups with an icon column, hot controls
// filled and framed in the highlight colour, no edges.
#pragma once

#include "commandbars/themes/NUVPaintManager.h"

class CNUVOfficeTheme : public CNUVPaintManager
{
    DECLARE_DYNAMIC(CNUVOfficeTheme)
public:
    CNUVOfficeTheme() = default;

    void FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;
    void DrawPopupBarFrame(CDC* pDC, const CRect& rcBar) override;
    void DrawSeparator(CDC* pDC, const CRect& rcGap, const NUV_BAR_PAINT& bar) override;
    void FillStatusBar(CDC* pDC, const CRect& rcBar) override;
    void DrawStatusBarPane(CDC* pDC, const CRect& rcPane, LPCTSTR pszText, BOOL bBorders, BOOL bPopOut, BOOL bEnabled) override;
    CSize GetSpacing() const override { return CSize(1, 1); }

protected:
    ~CNUVOfficeTheme() override = default;
    void DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) override;
    void DrawCheckMark(CDC* pDC, const CRect& rc, COLORREF clr, BOOL bRadio) override;
    // The popup's icon column, the bar's background: plain here, gradients in later looks.
    virtual void FillPopupGutter(CDC* pDC, const CRect& rcGutter);
    virtual void FillHighlight(CDC* pDC, const CRect& rc, int nFaceColor);
};
