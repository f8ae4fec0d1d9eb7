/*
 * Keeps one process-wide table of 63 colours and the free helpers that pick colour schemes and
 * fonts. Get builds the only instance on its first call, and the constructor fills the table
 * through RefreshColors. RefreshColors sets index 0 to black and 1-29 from the colour source or
 * the classic table. It then blends 30-62 from five of those colours. SetSystemColorSource swaps
 * the source and refills the table. GetColor reads an entry's effective value, and SetCustomColor
 * gives an entry its custom one.
 */
#include "commandbars/NUVColorManager.h"

namespace
{
// Classic system colours for the build without a system (indexes 0-29).
const COLORREF g_arClassic[30] = {
    NUVRgb(0xC0, 0xC0, 0xC0), NUVRgb(0x00, 0x80, 0x80), NUVRgb(0x00, 0x00, 0x80), NUVRgb(0x80, 0x80, 0x80),
    NUVRgb(0xC0, 0xC0, 0xC0), NUVRgb(0xFF, 0xFF, 0xFF), NUVRgb(0x00, 0x00, 0x00), NUVRgb(0x00, 0x00, 0x00),
    NUVRgb(0x00, 0x00, 0x00), NUVRgb(0xFF, 0xFF, 0xFF), NUVRgb(0xC0, 0xC0, 0xC0), NUVRgb(0xC0, 0xC0, 0xC0),
    NUVRgb(0x80, 0x80, 0x80), NUVRgb(0x00, 0x00, 0x80), NUVRgb(0xFF, 0xFF, 0xFF), NUVRgb(0xC0, 0xC0, 0xC0),
    NUVRgb(0x80, 0x80, 0x80), NUVRgb(0x80, 0x80, 0x80), NUVRgb(0x00, 0x00, 0x00), NUVRgb(0xC0, 0xC0, 0xC0),
    NUVRgb(0xFF, 0xFF, 0xFF), NUVRgb(0x40, 0x40, 0x40), NUVRgb(0xE0, 0xE0, 0xE0), NUVRgb(0x00, 0x00, 0x00),
    NUVRgb(0xFF, 0xFF, 0xE1), NUVRgb(0xB5, 0xB5, 0xB5), NUVRgb(0x00, 0x00, 0xFF), NUVRgb(0x10, 0x84, 0xD0),
    NUVRgb(0xB5, 0xB5, 0xB5), NUVRgb(0x00, 0x00, 0x80)};

// Rounds to nearest; e.g. weight 40 with a = 0xC0 (192) and b = 255 gives (7680 + 15300 + 50) /
// 100 = 230.
BYTE BlendChannel(int a, int b, int nWeight)
{
    if (nWeight < 100)
        return static_cast<BYTE>((nWeight * a + (100 - nWeight) * b + 50) / 100);
    // From 100 on the weight is per mille, so 100 takes 10% of a, not all of it.
    return static_cast<BYTE>((nWeight * a + (1000 - nWeight) * b + 500) / 1000);
}
}

CNUVColorManager::CNUVColorManager()
{
    RefreshColors();
}

CNUVColorManager& CNUVColorManager::Get()
{
    // A function-local static, built on the first call and living until process exit.
    static CNUVColorManager s_manager;
    return s_manager;
}

void CNUVColorManager::SetSystemColorSource(NUVSystemColorFunc pfnSource)
{
    m_pfnSource = pfnSource;
    // Refreshes so the standard values of every index follow the new source at once.
    RefreshColors();
}

COLORREF CNUVColorManager::SystemColor(int nIndex) const
{
    // Indexes the 30-entry classic table unchecked; the only caller passes 1-29.
    return m_pfnSource ? m_pfnSource(nIndex) : g_arClassic[nIndex];
}

COLORREF CNUVColorManager::GetColor(int nIndex) const
{
    // A negative index yields 0.
    if (nIndex < 0)
        return 0;
    // Above 62 the argument is itself the colour, e.g. GetColor(1000) returns 1000.
    if (nIndex > NUV_COLOR_LAST)
        return static_cast<COLORREF>(nIndex);
    return m_arColors[nIndex].GetEffective();
}

const CNUVPaintManagerColor& CNUVColorManager::GetEntry(int nIndex) const
{
    // An out-of-range index falls back to entry 0 rather than reading outside the table.
    return m_arColors[nIndex >= 0 && nIndex < NUV_COLOR_COUNT ? nIndex : 0];
}

void CNUVColorManager::SetCustomColor(int nIndex, COLORREF clr)
{
    // Out-of-range indexes are ignored.
    if (nIndex >= 0 && nIndex < NUV_COLOR_COUNT)
        m_arColors[nIndex].SetCustomValue(clr);
}

void CNUVColorManager::AllowStyle(int nScheme, BOOL bAllow)
{
    // Only schemes 0-7 have a slot; others stay unchanged.
    if (nScheme >= 0 && nScheme < 8)
        m_arAllowed[nScheme] = bAllow;
}

COLORREF CNUVColorManager::BlendColors(COLORREF clrA, COLORREF clrB, int nWeight)
{
    return NUVRgb(BlendChannel(NUVGetRValue(clrA), NUVGetRValue(clrB), nWeight),
                  BlendChannel(NUVGetGValue(clrA), NUVGetGValue(clrB), nWeight),
                  BlendChannel(NUVGetBValue(clrA), NUVGetBValue(clrB), nWeight));
}

void CNUVColorManager::RefreshColors()
{
    m_arColors[0].SetStandardValue(0);
    for (int i = 1; i < 30; i++)
        m_arColors[i].SetStandardValue(SystemColor(i));
    // The system entries must be set first: these reads go through GetColor, so a custom value on
    // an entry feeds the derived ones.
    const COLORREF clrFace = GetColor(NUV_COLOR_BTNFACE);
    const COLORREF clrWindow = GetColor(NUV_COLOR_WINDOW);
    const COLORREF clrHighlight = GetColor(NUV_COLOR_HIGHLIGHT);
    const COLORREF clrShadow = GetColor(NUV_COLOR_BTNSHADOW);
    const COLORREF clrGrayText = GetColor(NUV_COLOR_GRAYTEXT);
    // With classic colours, the toolbar face blends face 0xC0 and window 0xFF at 40%, giving 230
    // per channel.
    auto set = [this](int nIndex, COLORREF clr) { m_arColors[nIndex].SetStandardValue(clr); };
    set(NUV_COLOR_TOOLBAR_FACE, BlendColors(clrFace, clrWindow, 40));
    set(NUV_COLOR_TOOLBAR_GRADIENT, BlendColors(clrFace, clrWindow, 85));
    set(NUV_COLOR_HOT_FACE, BlendColors(clrHighlight, clrWindow, 30));
    set(NUV_COLOR_HOT_BORDER, clrHighlight);
    set(NUV_COLOR_PUSHED_FACE, BlendColors(clrHighlight, clrWindow, 50));
    set(NUV_COLOR_CHECKED_FACE, BlendColors(clrHighlight, clrWindow, 15));
    set(NUV_COLOR_CHECKED_HOT_FACE, BlendColors(clrHighlight, clrWindow, 40));
    set(NUV_COLOR_MENU_BACKGROUND, BlendColors(clrFace, clrWindow, 15));
    set(NUV_COLOR_MENU_GUTTER, BlendColors(clrFace, clrWindow, 70));
    set(NUV_COLOR_MENU_BORDER, BlendColors(clrShadow, clrFace, 80));
    set(NUV_COLOR_SEPARATOR, BlendColors(clrShadow, clrWindow, 70));
    set(NUV_COLOR_GRIPPER, BlendColors(clrShadow, clrWindow, 85));
    set(NUV_COLOR_DISABLED_TEXT, clrGrayText);
    set(NUV_COLOR_STATUSBAR_FACE, clrFace);
    set(NUV_COLOR_STATUSBAR_BORDER, clrShadow);
    set(NUV_COLOR_TAB_FACE, BlendColors(clrFace, clrWindow, 70));
    set(NUV_COLOR_TAB_ACTIVE, clrWindow);
    set(NUV_COLOR_TAB_BORDER, clrShadow);
    set(NUV_COLOR_FRAME_FACE, clrFace);
    set(NUV_COLOR_EDIT_BORDER, BlendColors(clrShadow, clrWindow, 60));
    // Indexes 50-62 have no blend of their own and take the face colour.
    for (int i = NUV_COLOR_EDIT_BORDER + 1; i <= NUV_COLOR_LAST; i++)
        set(i, clrFace);
}

int NUVDetectColorScheme(BOOL bStylesActive, int nDisplayBits, const CString& strStyleFile, const CString& strColorName,
                         const CNUVColorManager& colors)
{
    // Inactive styles or displays of 256 colours or fewer get no scheme.
    if (!bStylesActive || nDisplayBits <= 8)
        return nuvSchemeNone;
    CString strFile(strStyleFile);
    CString strColor(strColorName);
    // Lower-casing makes the match case-blind; Find matches substrings, so full paths work.
    strFile.MakeLower();
    strColor.MakeLower();
    int nScheme = nuvSchemeNone;
    if (strFile.Find("luna.msstyles") >= 0 || strFile.Find("nuvluna") >= 0)
    {
        // An unknown colour name under a luna file leaves nuvSchemeNone.
        if (strColor == "normalcolor")
            nScheme = nuvSchemeBlue;
        else if (strColor == "homestead")
            nScheme = nuvSchemeOlive;
        else if (strColor == "metallic")
            nScheme = nuvSchemeSilver;
    }
    else if (strFile.Find("royale.msstyles") >= 0 || strFile.Find("nuvroyale") >= 0)
        nScheme = nuvSchemeRoyale;
    else if (strFile.Find("aero.msstyles") >= 0)
        nScheme = nuvSchemeAero;
    // A scheme turned off through AllowStyle falls back to nuvSchemeNone.
    return colors.IsStyleAllowed(nScheme) ? nScheme : nuvSchemeNone;
}

namespace NUVPaintManagerFonts
{
int AdjustMenuFontHeight(int nMenuFontHeight, int nFontHeight)
{
    int nHeight = nMenuFontHeight;
    // Small negative heights (-10..-1) are raised in size to -11; zero and positive pass.
    if (nHeight < 0 && nHeight > -11)
        nHeight = -11;
    // A positive font height overrides the menu height: 12 gives 11 * 120 / 96 = 13, 16 gives 20.
    if (nFontHeight > 0)
    {
        const int v = nFontHeight >= 13 ? nFontHeight : 11;
        nHeight = v * 120 / 96;
    }
    return nHeight;
}

CString ChooseVerticalFace(BOOL bArialExists, BOOL bTahomaExists, BOOL bUseOfficeFont, const CString& strDefaultGuiFace,
                           int nDefaultGuiCharSet)
{
    // A non-Western default GUI font keeps its face even when Arial exists.
    const BOOL bNonWestern = nDefaultGuiCharSet > 2 && strDefaultGuiFace.CompareNoCase("MS Shell Dlg") != 0;
    if (!bArialExists || bNonWestern)
        return strDefaultGuiFace;
    if (bUseOfficeFont && bTahomaExists)
        return "Tahoma";
    return "Arial";
}
}
