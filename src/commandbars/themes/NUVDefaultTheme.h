// CNUVDefaultTheme: the classic look (theme 0, and every number without a class of its own):
// button-face bars, raised and sunken edges, highlighted popup items, embossed disabled text.
#pragma once

#include "commandbars/themes/NUVPaintManager.h"

class CNUVDefaultTheme : public CNUVPaintManager
{
    DECLARE_DYNAMIC(CNUVDefaultTheme)
public:
    CNUVDefaultTheme() = default;

    void FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;
    void DrawCommandBarGripper(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;
    void DrawPopupBarFrame(CDC* pDC, const CRect& rcBar) override;
    void DrawSeparator(CDC* pDC, const CRect& rcGap, const NUV_BAR_PAINT& bar) override;

protected:
    ~CNUVDefaultTheme() override = default;
    void DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) override;
    COLORREF GetControlTextColor(const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) const override;
    void DrawDisabledText(CDC* pDC, LPCTSTR pszText, CRect rc, UINT nFormat) override;
};
