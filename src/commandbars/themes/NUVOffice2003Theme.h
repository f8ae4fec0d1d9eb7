// CNUVOffice2003Theme: theme 2, the flat look with gradients on bars, icon columns and hot
// controls, coloured after the system's colour scheme when one is detected.
#pragma once

#include "commandbars/themes/NUVOfficeTheme.h"

class CNUVOffice2003Theme : public CNUVOfficeTheme
{
    DECLARE_DYNAMIC(CNUVOffice2003Theme)
public:
    CNUVOffice2003Theme() = default;

    void RecomputeColorTable() override;
    void FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;
    // The system colour scheme the colours follow (NUVSystemColorScheme).
    int GetColorScheme() const { return m_nScheme; }

protected:
    ~CNUVOffice2003Theme() override = default;
    void FillPopupGutter(CDC* pDC, const CRect& rcGutter) override;
    void FillHighlight(CDC* pDC, const CRect& rc, int nFaceColor) override;
    // The colours of a detected scheme over the derived ones.
    virtual void ApplySchemeColors();

    int m_nScheme = nuvSchemeNone;
};
