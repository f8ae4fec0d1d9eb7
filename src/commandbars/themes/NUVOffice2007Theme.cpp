/*
 * Reuses the 2003 gradient drawing with a fixed blue palette. ApplySchemeColors ignores the
 * detected scheme and always writes its own entries over the derived table.
 */
#include "commandbars/themes/NUVOffice2007Theme.h"

IMPLEMENT_DYNAMIC(CNUVOffice2007Theme, CNUVOffice2003Theme)

void CNUVOffice2007Theme::ApplySchemeColors()
{
    // Sets the standard value of each entry, as the 2003 scheme colours do.
    auto set = [this](int nIndex, COLORREF clr) { m_arColors[nIndex].SetStandardValue(clr); };
    set(NUV_COLOR_TOOLBAR_GRADIENT, NUVRgb(227, 239, 255));
    set(NUV_COLOR_TOOLBAR_FACE, NUVRgb(175, 210, 255));
    set(NUV_COLOR_FRAME_FACE, NUVRgb(191, 219, 255));
    set(NUV_COLOR_HOT_FACE, NUVRgb(255, 231, 162));
    set(NUV_COLOR_HOT_BORDER, NUVRgb(194, 169, 120));
    set(NUV_COLOR_PUSHED_FACE, NUVRgb(251, 140, 60));
    set(NUV_COLOR_MENU_GUTTER, NUVRgb(233, 238, 238));
    set(NUV_COLOR_MENU_BACKGROUND, NUVRgb(250, 250, 250));
    set(NUV_COLOR_MENU_BORDER, NUVRgb(134, 134, 134));
}
