/*
 * Builds the colour table of its base theme, then retints the toolbar gradient, toolbar face and
 * frame face toward one fixed pale blue.
 */
#include "commandbars/themes/NUVVisualStudio2008Theme.h"

IMPLEMENT_DYNAMIC(CNUVVisualStudio2008Theme, CNUVWhidbeyTheme)

void CNUVVisualStudio2008Theme::ApplySchemeColors()
{
    // The base scheme runs first so these three entries replace its values.
    CNUVWhidbeyTheme::ApplySchemeColors();
    const COLORREF clrTint = NUVRgb(213, 226, 242);
    m_arColors[NUV_COLOR_TOOLBAR_GRADIENT].SetStandardValue(CNUVColorManager::BlendColors(GetColor(NUV_COLOR_WINDOW), clrTint, 50));
    m_arColors[NUV_COLOR_TOOLBAR_FACE].SetStandardValue(clrTint);
    m_arColors[NUV_COLOR_FRAME_FACE].SetStandardValue(CNUVColorManager::BlendColors(clrTint, GetColor(NUV_COLOR_BTNFACE), 60));
}
