/*
 * Adds gradients to the flat look and recolours it after the system's visual style.
 * RecomputeColorTable lets the base class fill the colour table, detects the scheme from the
 * active style's names and the screen's colour depth, and then ApplySchemeColors overwrites a few
 * entries. The fill methods read those entries through GetColor, so they pick up the scheme on the
 * next paint.
 */
#include "commandbars/themes/NUVOffice2003Theme.h"

#include "common/win/NUVDrawHelpers.h"
#include "common/win/NUVDrawScopes.h"

IMPLEMENT_DYNAMIC(CNUVOffice2003Theme, CNUVOfficeTheme)

namespace
{
// The current visual style's file and colour names, when styles are active.
BOOL GetVisualStyle(CString& strFile, CString& strColor)
{
    using PFNIsThemeActive = BOOL(WINAPI*)();
    using PFNGetCurrentThemeName = HRESULT(WINAPI*)(LPWSTR, int, LPWSTR, int, LPWSTR, int);
    // The library is loaded for this call only and is freed before returning on every path after a
    // successful load.
    const HMODULE hUxTheme = ::LoadLibraryA("uxtheme.dll");
    if (!hUxTheme)
        return FALSE;
    BOOL bActive = FALSE;
    auto pfnActive = reinterpret_cast<PFNIsThemeActive>(::GetProcAddress(hUxTheme, "IsThemeActive"));
    auto pfnName = reinterpret_cast<PFNGetCurrentThemeName>(::GetProcAddress(hUxTheme, "GetCurrentThemeName"));
    WCHAR szFile[MAX_PATH] = {};
    WCHAR szColor[MAX_PATH] = {};
    // A missing export, inactive styles or a failed name query gives FALSE and leaves both strings
    // as they were passed in.
    if (pfnActive && pfnName && pfnActive() && SUCCEEDED(pfnName(szFile, MAX_PATH, szColor, MAX_PATH, nullptr, 0)))
    {
        // Twice MAX_PATH bytes leaves room for multibyte code-page output of a name of up to
        // MAX_PATH wide characters.
        char sz[MAX_PATH * 2] = {};
        ::WideCharToMultiByte(CP_ACP, 0, szFile, -1, sz, sizeof(sz), nullptr, nullptr);
        strFile = sz;
        ::WideCharToMultiByte(CP_ACP, 0, szColor, -1, sz, sizeof(sz), nullptr, nullptr);
        strColor = sz;
        bActive = TRUE;
    }
    ::FreeLibrary(hUxTheme);
    return bActive;
}
}

void CNUVOffice2003Theme::RecomputeColorTable()
{
    CNUVOfficeTheme::RecomputeColorTable();
    CString strFile;
    CString strColor;
    const BOOL bStyles = GetVisualStyle(strFile, strColor);
    const HDC hDC = ::GetDC(nullptr);
    // The colour depth is bits per pixel times planes.
    const int nBits = ::GetDeviceCaps(hDC, BITSPIXEL) * ::GetDeviceCaps(hDC, PLANES);
    ::ReleaseDC(nullptr, hDC);
    // Detection follows the base recomputation because the scheme colours are written over the
    // table the base has just filled.
    m_nScheme = NUVDetectColorScheme(bStyles, nBits, strFile, strColor, CNUVColorManager::Get());
    ApplySchemeColors();
}

void CNUVOffice2003Theme::ApplySchemeColors()
{
    struct SchemeColors
    {
        COLORREF clrLight, clrDark, clrBorder, clrHot, clrPushed;
    };
    static const SchemeColors s_arSchemes[] = {
        {0, 0, 0, 0, 0},
        {NUVRgb(221, 236, 254), NUVRgb(129, 169, 226), NUVRgb(0, 0, 128), NUVRgb(255, 238, 194), NUVRgb(254, 128, 62)},
        {NUVRgb(244, 247, 222), NUVRgb(183, 198, 145), NUVRgb(63, 93, 56), NUVRgb(255, 238, 194), NUVRgb(254, 128, 62)},
        {NUVRgb(243, 244, 250), NUVRgb(153, 151, 181), NUVRgb(75, 75, 111), NUVRgb(255, 238, 194), NUVRgb(254, 128, 62)}};
    // Unknown or absent schemes keep the derived colours. The table rows are indexed by the scheme
    // value itself, so the row order must follow the scheme numbering.
    if (m_nScheme < nuvSchemeBlue || m_nScheme > nuvSchemeSilver)
        return;
    const SchemeColors& c = s_arSchemes[m_nScheme];
    // The light colour also serves the menu gutter, and the border colour also serves the menu
    // border; the hot and pushed colours are the same in every scheme.
    m_arColors[NUV_COLOR_TOOLBAR_GRADIENT].SetStandardValue(c.clrLight);
    m_arColors[NUV_COLOR_TOOLBAR_FACE].SetStandardValue(c.clrDark);
    m_arColors[NUV_COLOR_HOT_BORDER].SetStandardValue(c.clrBorder);
    m_arColors[NUV_COLOR_MENU_BORDER].SetStandardValue(c.clrBorder);
    m_arColors[NUV_COLOR_HOT_FACE].SetStandardValue(c.clrHot);
    m_arColors[NUV_COLOR_PUSHED_FACE].SetStandardValue(c.clrPushed);
    m_arColors[NUV_COLOR_MENU_GUTTER].SetStandardValue(c.clrLight);
}

void CNUVOffice2003Theme::FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    if (bar.nKind == nuvPaintPopupBar)
    {
        CNUVOfficeTheme::FillCommandBar(pDC, rcBar, bar);
        return;
    }
    if (bar.nKind == nuvPaintMenuBar)
    {
        // Menu bars shade toward the frame face rather than the toolbar face.
        CNUVDrawHelpers::GradientFill(*pDC, rcBar, GetColor(NUV_COLOR_TOOLBAR_GRADIENT), GetColor(NUV_COLOR_FRAME_FACE), TRUE);
        return;
    }
    // The direction flag is flipped for vertical toolbars, so the gradient follows the bar's
    // orientation.
    CNUVDrawHelpers::GradientFill(*pDC, rcBar, GetColor(NUV_COLOR_TOOLBAR_GRADIENT), GetColor(NUV_COLOR_TOOLBAR_FACE), bar.bHorizontal ? FALSE : TRUE);
    // The line sits on the bar's last pixel row; LineTo stops before its end point, so the line
    // spans left+1 to right-2.
    CNUVPenDC pen(pDC, CNUVColorManager::BlendColors(GetColor(NUV_COLOR_TOOLBAR_FACE), GetColor(NUV_COLOR_BTNSHADOW), 50));
    pDC->MoveTo(rcBar.left + 1, rcBar.bottom - 1);
    pDC->LineTo(rcBar.right - 1, rcBar.bottom - 1);
}

void CNUVOffice2003Theme::FillPopupGutter(CDC* pDC, const CRect& rcGutter)
{
    CNUVDrawHelpers::GradientFill(*pDC, rcGutter, GetColor(NUV_COLOR_TOOLBAR_GRADIENT), GetColor(NUV_COLOR_MENU_GUTTER), TRUE);
}

void CNUVOffice2003Theme::FillHighlight(CDC* pDC, const CRect& rc, int nFaceColor)
{
    const COLORREF clrFace = GetColor(nFaceColor);
    // The gradient starts from the face blended with the window colour (weight 70) and ends at the
    // face itself.
    CNUVDrawHelpers::GradientFill(*pDC, rc, CNUVColorManager::BlendColors(clrFace, GetColor(NUV_COLOR_WINDOW), 70), clrFace, FALSE);
    CNUVPenDC pen(pDC, GetColor(NUV_COLOR_HOT_BORDER));
    // A null brush makes Rectangle draw only the border over the gradient.
    CNUVBrushDC brush(pDC, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
    pDC->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
}
