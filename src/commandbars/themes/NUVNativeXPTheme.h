// CNUVNativeXPTheme: theme 3, the classic layout drawn through the system's visual styles where
// they are active (bar backgrounds and toolbar buttons), the default look elsewhere.
#pragma once

#include "commandbars/themes/NUVDefaultTheme.h"

class CNUVNativeXPTheme : public CNUVDefaultTheme
{
    DECLARE_DYNAMIC(CNUVNativeXPTheme)
public:
    CNUVNativeXPTheme();

    void UpdateMetrics() override;
    void FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) override;

protected:
    ~CNUVNativeXPTheme() override;
    void DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) override;

private:
    void CloseThemes();

    HMODULE m_hUxTheme = nullptr;   // the visual-styles library, loaded at run time
    HANDLE m_hToolbarTheme = nullptr;
    HANDLE m_hRebarTheme = nullptr;
};
