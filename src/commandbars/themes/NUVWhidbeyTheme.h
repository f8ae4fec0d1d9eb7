// CNUVWhidbeyTheme: theme 4, the program's look: light gradient bars over the button face, a
// gradient icon column in popups, hot controls in a pale highlight framed by the highlight colour.
#pragma once

#include "commandbars/themes/NUVOffice2003Theme.h"

class CNUVWhidbeyTheme : public CNUVOffice2003Theme
{
    DECLARE_DYNAMIC(CNUVWhidbeyTheme)
public:
    CNUVWhidbeyTheme() = default;

    void FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;
    void DrawCommandBarGripper(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;
    void FillTabStrip(CDC* pDC, const CRect& rcStrip) override;

protected:
    ~CNUVWhidbeyTheme() override = default;
    // Its own colours from the system colours, whatever the visual style.
    void ApplySchemeColors() override;
    void FillHighlight(CDC* pDC, const CRect& rc, int nFaceColor) override;
};
