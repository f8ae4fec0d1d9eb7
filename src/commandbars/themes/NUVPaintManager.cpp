/*
 * Keeps the global paint manager that bars draw through, creates the theme classes, builds the
 * shared fonts and colour table, and measures and draws command-bar controls, status bars and
 * tabs. Themes subclass it and override the virtual pieces (backgrounds, text colours, check
 * marks, disabled text), while MeasureControl and DrawControl share one geometry so measured sizes
 * match what is painted. A manager is installed with InstallPaintManager, which runs UpdateMetrics
 * to rebuild fonts and then colours before anything is painted. Fonts and colours live in members
 * and are reread only by UpdateMetrics.
 */
#include "commandbars/themes/NUVPaintManager.h"

#include <algorithm>

#include "commandbars/NUVControl.h"
#include "commandbars/NUVControlComboBox.h"
#include "commandbars/NUVControlCustom.h"
#include "commandbars/NUVControlEdit.h"
#include "commandbars/NUVControlGallery.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/themes/NUVDefaultTheme.h"
#include "commandbars/themes/NUVImageDraw.h"
#include "commandbars/themes/NUVNativeXPTheme.h"
#include "commandbars/themes/NUVOffice2003Theme.h"
#include "commandbars/themes/NUVOffice2007Theme.h"
#include "commandbars/themes/NUVOfficeTheme.h"
#include "commandbars/themes/NUVRibbonTheme.h"
#include "commandbars/themes/NUVVisualStudio2008Theme.h"
#include "commandbars/themes/NUVWhidbeyTheme.h"
#include "common/win/NUVDrawScopes.h"

IMPLEMENT_DYNAMIC(CNUVPaintManager, CCmdTarget)

namespace
{
// The installed manager; installing another one releases this one through InternalRelease.
CNUVPaintManager* g_pGlobalPaintManager = nullptr;   // one reference

// Handed to the colour manager so system colours come straight from GetSysColor.
COLORREF SystemColor(int nIndex)
{
    return ::GetSysColor(nIndex);
}

// Glyphs of the Marlett font.
constexpr char kGlyphArrowRight = '8';
constexpr char kGlyphArrowDown = 'u';
constexpr char kGlyphCheck = 'a';
constexpr char kGlyphBullet = 'h';

// Any enumerated font means the face exists; returning 0 stops the enumeration at the first match.
int CALLBACK FontExistsProc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    *reinterpret_cast<BOOL*>(lParam) = TRUE;
    return 0;
}

// A non-negative custom style overrides the control's own style.
int EffectiveStyle(const CNUVControl* pControl)
{
    return pControl->GetCustomStyle() >= 0 ? pControl->GetCustomStyle() : pControl->GetStyle();
}
}

BOOL NUVFontExists(LPCTSTR pszFaceName)
{
    // DEFAULT_CHARSET makes the enumeration match the face in any character set; the name is cut
    // to LF_FACESIZE.
    LOGFONTA lf = {};
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, pszFaceName, LF_FACESIZE);
    BOOL bFound = FALSE;
    const HDC hDC = ::GetDC(nullptr);
    ::EnumFontFamiliesExA(hDC, &lf, &FontExistsProc, reinterpret_cast<LPARAM>(&bFound), 0);
    ::ReleaseDC(nullptr, hDC);
    return bFound;
}

CNUVPaintManager::CNUVPaintManager()
{
    // Every manager that is constructed points the shared colour manager at the system colours
    // again.
    CNUVColorManager::Get().SetSystemColorSource(&SystemColor);
}

CNUVPaintManager* CNUVPaintManager::CreateTheme(int nTheme)
{
    // Numbers without a class of their own, the default included, get the classic theme; the
    // caller owns the new object.
    CNUVPaintManager* pManager = nullptr;
    switch (nTheme)
    {
    case nuvThemeOffice: pManager = new CNUVOfficeTheme; break;
    case nuvThemeOffice2003: pManager = new CNUVOffice2003Theme; break;
    case nuvThemeNativeXP: pManager = new CNUVNativeXPTheme; break;
    case nuvThemeWhidbey: pManager = new CNUVWhidbeyTheme; break;
    case nuvThemeOffice2007: pManager = new CNUVOffice2007Theme; break;
    case nuvThemeRibbon: pManager = new CNUVRibbonTheme; break;
    case nuvThemeVisualStudio2008: pManager = new CNUVVisualStudio2008Theme; break;
    default: pManager = new CNUVDefaultTheme; break;
    }
    pManager->m_nTheme = nTheme;
    return pManager;
}

void CNUVPaintManager::SetTheme(int nTheme)
{
    InstallPaintManager(CreateTheme(nTheme));
    // InstallPaintManager marks every installed manager as custom, so the requested number is
    // written back only after installing; in the other order the theme would be left marked
    // custom.
    g_pGlobalPaintManager->m_nTheme = nTheme;
}

void CNUVPaintManager::InstallPaintManager(CNUVPaintManager* pManager)
{
    // Null is ignored, and the current manager stays.
    if (!pManager)
        return;
    CNUVPaintManager* pOld = g_pGlobalPaintManager;
    // The new manager becomes global and gets its metrics before the old one is released, so the
    // global pointer always refers to a usable manager.
    g_pGlobalPaintManager = pManager;
    pManager->m_nTheme = nuvThemeCustom;
    pManager->UpdateMetrics();
    if (pOld)
        pOld->InternalRelease();
}

CNUVPaintManager* CNUVPaintManager::GetGlobal()
{
    // The first call with no installed manager installs the default theme.
    if (!g_pGlobalPaintManager)
        SetTheme(nuvThemeDefault);
    return g_pGlobalPaintManager;
}

BOOL CNUVPaintManager::HasGlobal()
{
    return g_pGlobalPaintManager != nullptr;
}

void CNUVPaintManager::UpdateMetrics()
{
    // Fonts come before colours.
    RebuildFonts();
    RecomputeColorTable();
}

void CNUVPaintManager::RecomputeColorTable()
{
    CNUVColorManager& colors = CNUVColorManager::Get();
    // The shared colour manager is refreshed and then every entry is copied, so derived themes
    // start from current system values before writing their own.
    colors.RefreshColors();
    for (int i = 0; i < NUV_COLOR_COUNT; i++)
        m_arColors[i] = colors.GetEntry(i);
}

COLORREF CNUVPaintManager::GetColor(int nIndex) const
{
    // Negative indexes give black, and values above NUV_COLOR_LAST are returned unchanged as a
    // COLORREF; an RGB value therefore passes through only when it is numerically above the last
    // index, and small values such as 0 are read as indexes.
    if (nIndex < 0)
        return 0;
    if (nIndex > NUV_COLOR_LAST)
        return static_cast<COLORREF>(nIndex);
    return m_arColors[nIndex].GetEffective();
}

const CNUVPaintManagerColor& CNUVPaintManager::GetColorEntry(int nIndex) const
{
    // Out-of-range indexes fall back to entry 0.
    return m_arColors[nIndex >= 0 && nIndex < NUV_COLOR_COUNT ? nIndex : 0];
}

void CNUVPaintManager::RebuildFonts()
{
    NONCLIENTMETRICSA ncm = {};
    ncm.cbSize = sizeof(ncm);
    if (!::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof(ncm), &ncm, 0))
    {
        // An older system knows the structure without its last field.
        ncm.cbSize = sizeof(ncm) - sizeof(int);
        ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);
    }
    LOGFONTA lf = ncm.lfMenuFont;
    // An empty face name falls back to the stock GUI font.
    if (!lf.lfFaceName[0])
        ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    if (m_bUseStandardFont)
    {
        // With the standard font on, the height is adjusted, the character set is ANSI, and
        // ClearType quality is used only when the option is on and the system is smoothing with
        // ClearType.
        lf.lfHeight = NUVPaintManagerFonts::AdjustMenuFontHeight(lf.lfHeight, m_nFontHeight);
        lf.lfCharSet = ANSI_CHARSET;   // the program's resources are English
        UINT nSmoothing = 0;
        if (m_bClearTypeTextQuality && ::SystemParametersInfoA(SPI_GETFONTSMOOTHINGTYPE, 0, &nSmoothing, 0) &&
            nSmoothing == FE_FONTSMOOTHINGCLEARTYPE)
            lf.lfQuality = CLEARTYPE_QUALITY;
    }
    BuildBarFonts(lf, m_bUseStandardFont);
    LOGFONTA lfMarlett = {};
    // A negative height is a character height and is reused; a zero or positive one is replaced by
    // a character height of 11.
    lfMarlett.lfHeight = lf.lfHeight < 0 ? lf.lfHeight : -11;
    lfMarlett.lfCharSet = SYMBOL_CHARSET;
    lstrcpynA(lfMarlett.lfFaceName, "Marlett", LF_FACESIZE);
    // The old font handle is freed before the font is recreated.
    m_fontMarlett.DeleteObject();
    m_fontMarlett.CreateFontIndirect(&lfMarlett);
}

void CNUVPaintManager::BuildBarFonts(const LOGFONTA& lfSource, BOOL bUseStandardFont)
{
    // All four bar fonts are freed first, and each is recreated below from the same source.
    m_fontRegular.DeleteObject();
    m_fontRegularBold.DeleteObject();
    m_fontVert.DeleteObject();
    m_fontVertBold.DeleteObject();
    LOGFONTA lf = lfSource;
    // A menu font already in the office face turns the office font on; nothing here turns it off
    // again.
    if (m_strOfficeFont.CompareNoCase(lf.lfFaceName) == 0)
        m_bUseOfficeFont = TRUE;
    // The office face replaces the menu face only when the standard font is on and that face is
    // installed.
    if (bUseStandardFont && m_bUseOfficeFont && NUVFontExists(m_strOfficeFont))
        lstrcpynA(lf.lfFaceName, m_strOfficeFont, LF_FACESIZE);
    m_fontRegular.CreateFontIndirect(&lf);
    LOGFONTA lfBold = lf;
    lfBold.lfWeight = FW_BOLD;
    m_fontRegularBold.CreateFontIndirect(&lfBold);

    LOGFONTA lfGui = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lfGui), &lfGui);
    LOGFONTA lfVert = lf;
    // An escapement of 2700 runs the text downward for vertical bars.
    lfVert.lfEscapement = 2700;
    lfVert.lfOrientation = 900;
    const CString strFace = NUVPaintManagerFonts::ChooseVerticalFace(NUVFontExists("Arial"), NUVFontExists("Tahoma"), m_bUseOfficeFont,
                                                                     lfGui.lfFaceName, lfGui.lfCharSet);
    lstrcpynA(lfVert.lfFaceName, strFace, LF_FACESIZE);
    m_fontVert.CreateFontIndirect(&lfVert);
    lfVert.lfWeight = FW_BOLD;
    m_fontVertBold.CreateFontIndirect(&lfVert);

    const HDC hDC = ::GetDC(nullptr);
    const HGDIOBJ hOld = ::SelectObject(hDC, m_fontRegular.GetSafeHandle());
    SIZE sz = {};
    ::GetTextExtentPoint32A(hDC, " ", 1, &sz);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(nullptr, hDC);
    // Text height is the height of a space in the regular font plus 6. Example: a space 13 pixels
    // high gives 19.
    m_nTextHeight = sz.cy + 6;
}

int CNUVPaintManager::GetSeparatorSize(const NUV_BAR_PAINT& bar) const
{
    // Popups give separators one pixel more room.
    return bar.nKind == nuvPaintPopupBar ? 7 : 6;
}

// Popups and menu bars get 2-pixel borders and floating bars 3-pixel ones, with no gripper. Docked
// toolbars reserve 4 pixels plus the gripper on the leading side: the left for horizontal bars,
// the top for vertical ones.
CRect CNUVPaintManager::GetBarBorders(const NUV_BAR_PAINT& bar) const
{
    if (bar.nKind == nuvPaintPopupBar)
        return CRect(2, 2, 2, 2);
    if (bar.bFloating)
        return CRect(3, 3, 3, 3);
    if (bar.nKind == nuvPaintMenuBar)
        return CRect(2, 2, 2, 2);
    // The gripper sits before the controls.
    return bar.bHorizontal ? CRect(4 + GetGripperSize(), 2, 2, 2) : CRect(2, 4 + GetGripperSize(), 2, 2);
}

int CNUVPaintManager::GetPopupGutter(const NUV_BAR_PAINT& bar) const
{
    // Icon width, at least 16, plus 8. Example: 16-pixel icons give a 24-pixel gutter, 32-pixel
    // icons a 40-pixel one.
    return std::max(static_cast<int>(bar.szIcon.cx), 16) + 8;
}

int CNUVPaintManager::MeasureShortcut(CDC* pDC, CNUVControl* pControl)
{
    const CString strShortcut = pControl->GetShortcutText();
    // A control without a shortcut takes no width.
    if (strShortcut.IsEmpty())
        return 0;
    CNUVFontDC font(pDC, m_fontRegular);
    return pDC->GetTextExtent(strShortcut, strShortcut.GetLength()).cx;
}

BOOL CNUVPaintManager::IsMDIWindowButton(const CNUVControl* pControl)
{
    const int nID = pControl->GetID();
    // Every ID from the close button's to the system menu's counts, but only on temporary
    // controls.
    return pControl->IsTemporary() && nID >= static_cast<int>(NUV_ID_MENUBAR_CLOSE) && nID <= static_cast<int>(NUV_ID_MENUBAR_SYSMENU);
}

CSize CNUVPaintManager::MeasureControl(CDC* pDC, CNUVControl* pControl, const NUV_BAR_PAINT& bar)
{
    // The same font that DrawControl selects, so measured widths match drawn ones.
    CNUVFontDC font(pDC, pControl->IsDefaultItem() ? m_fontRegularBold : m_fontRegular);
    const CString strCaption = pControl->GetCaption();
    CRect rcText(0, 0, 0, 0);
    // An empty caption is measured as a space so DrawText has text to work on, but its width
    // counts as 0.
    pDC->DrawText(strCaption.IsEmpty() ? " " : strCaption.GetString(), -1, &rcText, DT_SINGLELINE | DT_CALCRECT);
    const int nTextWidth = strCaption.IsEmpty() ? 0 : rcText.Width();
    const int nType = pControl->GetType();
    // A control's own icon size wins when it is set; otherwise the bar's size is used.
    const CSize szIcon = pControl->GetIconSize().cx > 0 ? pControl->GetIconSize() : bar.szIcon;

    if (nType == nuvControlCustom)
        return static_cast<CNUVControlCustom*>(pControl)->GetHostedSize();
    if (nType == nuvControlGallery)
    {
        auto* pGallery = static_cast<CNUVControlGallery*>(pControl);
        // Rows are the item count divided by the columns, rounded up, and at least 1. Example: 7
        // items in 3 columns give (7 + 2) / 3 = 3 rows.
        const int nRows = std::max(1, (pGallery->GetItemCount() + pGallery->GetColumns() - 1) / pGallery->GetColumns());
        return CSize(pGallery->GetColumns() * pGallery->GetItemSize().cx, nRows * pGallery->GetItemSize().cy);
    }
    if (bar.nKind == nuvPaintPopupBar)
    {
        // In popups every item is at least as tall as the text, and at least as tall as the icon
        // plus 6.
        const int nHeight = std::max(m_nTextHeight, static_cast<int>(szIcon.cy) + 6);
        if (nType == nuvControlComboBox || nType == nuvControlEdit)
            return CSize(GetPopupGutter(bar) + 8 + std::max(pControl->GetWidth(), 40), nHeight);
        // Example: a 24-pixel gutter and a 60-pixel caption give 24 + 8 + 60 + 8 = 100.
        return CSize(GetPopupGutter(bar) + 8 + nTextWidth + 8, nHeight);
    }
    const int nBoxHeight = std::max(m_nTextHeight, static_cast<int>(szIcon.cy) + 6);
    switch (nType)
    {
    case nuvControlComboBox:
        return CSize(std::max(pControl->GetWidth(), pControl->GetMinWidth()), nBoxHeight);
    case nuvControlEdit:
    {
        auto* pEdit = static_cast<CNUVControlEdit*>(pControl);
        // The label takes its text width plus 6; DrawBoxControl cuts the label off the box in the
        // same way, counting the box width from the right.
        const int nLabel = pEdit->HasLabel() ? nTextWidth + 6 : 0;
        return CSize(nLabel + std::max(pControl->GetWidth(), pControl->GetMinWidth()), nBoxHeight);
    }
    case nuvControlLabel:
        return CSize(nTextWidth + 8, nBoxHeight);
    case nuvControlCheckBox:
    case nuvControlRadioButton:
        // 13 for the check box, 4 before the caption and 8 after it.
        return CSize(13 + 4 + nTextWidth + 8, nBoxHeight);
    default:
        break;
    }
    // On menu bars the system-menu button fits its icon plus 6, the other window buttons take
    // kMDIButtonWidth, and plain items take the caption plus 12; all of them are at least 20 high.
    if (bar.nKind == nuvPaintMenuBar)
    {
        // The window buttons of a maximized document: a glyph, or the document's icon.
        if (IsMDIWindowButton(pControl))
            return CSize(pControl->GetID() == static_cast<int>(NUV_ID_MENUBAR_SYSMENU) ? szIcon.cx + 6 : kMDIButtonWidth,
                         std::max(m_nTextHeight, 20));
        return CSize(nTextWidth + 12, std::max(m_nTextHeight, 20));
    }

    const int nStyle = EffectiveStyle(pControl);
    CNUVImageManagerIcon* pIcon = bar.pImageManager ? bar.pImageManager->GetImage(static_cast<UINT>(pControl->GetIconId()), szIcon.cx) : nullptr;
    // Automatic style shows the icon when the image manager has one at this size and the caption
    // otherwise; a caption is also shown whenever no icon is shown and the caption is not empty.
    const BOOL bIcon = nStyle == nuvButtonIcon || nStyle == nuvButtonIconAndCaption || (nStyle == nuvButtonAutomatic && pIcon);
    const BOOL bCaption = nStyle == nuvButtonCaption || nStyle == nuvButtonIconAndCaption || (nStyle == nuvButtonAutomatic && !pIcon) ||
                          (!bIcon && !strCaption.IsEmpty());
    int cx = 0;
    int cy = nBoxHeight;
    if (bar.bTextBelowIcons && bCaption)
    {
        // With text below icons, the button is wide enough for the icon or the text and tall
        // enough for both stacked.
        cx = std::max(static_cast<int>(szIcon.cx) + 7, nTextWidth + 8);
        cy = szIcon.cy + 6 + m_nTextHeight - 4;
    }
    else
    {
        // Side by side, the width is the icon plus 7, then the text plus 6 after an icon or plus
        // 12 alone, never narrower than an icon-only button. Example: a 16-pixel icon and a
        // 40-pixel caption give 23 + 46 = 69.
        cx = (bIcon ? szIcon.cx + 7 : 0) + (bCaption ? nTextWidth + (bIcon ? 6 : 12) : 0);
        cx = std::max(cx, static_cast<int>(szIcon.cx) + 7);
    }
    // Room for the drop-down arrow.
    if (nType == nuvControlPopupButton || nType == nuvControlSplitPopup)
        cx += 12;
    // An explicit width or height overrides everything computed, the arrow room included.
    if (pControl->GetWidth() > 0)
        cx = pControl->GetWidth();
    if (pControl->GetHeight() > 0)
        cy = pControl->GetHeight();
    // On vertical bars a button is at least as wide as it is tall.
    return bar.bHorizontal ? CSize(cx, cy) : CSize(std::max(cx, cy), cy);
}

COLORREF CNUVPaintManager::GetControlTextColor(const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT&) const
{
    return state.bEnabled ? GetColor(NUV_COLOR_BTNTEXT) : GetColor(NUV_COLOR_DISABLED_TEXT);
}

void CNUVPaintManager::DrawDisabledText(CDC* pDC, LPCTSTR pszText, CRect rc, UINT nFormat)
{
    // Plain grey text; themes can override this to draw it their own way.
    pDC->SetTextColor(GetColor(NUV_COLOR_DISABLED_TEXT));
    pDC->DrawText(pszText, -1, &rc, nFormat);
}

void CNUVPaintManager::DrawGlyph(CDC* pDC, const CRect& rc, char chGlyph, COLORREF clr)
{
    // One Marlett character, centred in the rectangle, with no prefix handling.
    CNUVFontDC font(pDC, m_fontMarlett);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(clr);
    CRect rcGlyph(rc);
    const char sz[2] = {chGlyph, 0};
    pDC->DrawText(sz, 1, &rcGlyph, DT_SINGLELINE | DT_CENTER | DT_VCENTER | DT_NOPREFIX);
}

void CNUVPaintManager::DrawCheckMark(CDC* pDC, const CRect& rc, COLORREF clr, BOOL bRadio)
{
    DrawGlyph(pDC, rc, bRadio ? kGlyphBullet : kGlyphCheck, clr);
}

void CNUVPaintManager::DrawControlText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, COLORREF clr, BOOL bEnabled,
                                       const NUV_BAR_PAINT& bar)
{
    pDC->SetBkMode(TRANSPARENT);
    // Mnemonic underlines are hidden when the bar does not show keyboard cues.
    if (!bar.bKeyboardCues)
        nFormat |= DT_HIDEPREFIX;
    if (!bEnabled)
    {
        // Disabled text goes through the virtual method so a theme can emboss it.
        DrawDisabledText(pDC, strText, rc, nFormat);
        return;
    }
    pDC->SetTextColor(clr);
    pDC->DrawText(strText, -1, &rc, nFormat);
}

void CNUVPaintManager::DrawCommandIcon(CDC* pDC, CPoint pt, CNUVImageManagerIcon* pIcon, const NUV_CONTROL_PAINT& state,
                                       const NUV_BAR_PAINT& bar)
{
    // Each picture kind is drawn through its own slot of the icon's cache, so a change of state
    // does not rebuild the other kinds' bitmaps.
    if (!pIcon)
        return;
    // Disabled icons are drawn only when the bar asks for them; otherwise nothing is drawn.
    if (!state.bEnabled)
    {
        if (bar.bUseDisabledIcons)
            CNUVImageDraw::DrawImage(*pDC, pt.x, pt.y, pIcon->GetDisabledImage(), 255, pIcon, nuvImageSlotDisabled);
        return;
    }
    if (state.bHot && !state.bPressed)
    {
        // The shadow goes one pixel down and right and the icon one pixel up and left, so the two
        // end up two pixels apart.
        if (bar.bIconsWithShadow)
        {
            CNUVImageDraw::DrawImage(*pDC, pt.x + 1, pt.y + 1, pIcon->GetShadowImage(), 255, pIcon, nuvImageSlotShadow);
            pt.Offset(-1, -1);
        }
        CNUVImageDraw::DrawImage(*pDC, pt.x, pt.y, pIcon->GetHotImage(), 255, pIcon, nuvImageSlotHot);
        return;
    }
    // Pressed and checked pictures are used only when the icon has them; otherwise drawing falls
    // through to the next case.
    if (state.bPressed && !pIcon->GetImage(nuvIconPressed).IsEmpty())
    {
        CNUVImageDraw::DrawImage(*pDC, pt.x, pt.y, pIcon->GetImage(nuvIconPressed), 255, pIcon, nuvImageSlotPressed);
        return;
    }
    if (state.bChecked && !pIcon->GetImage(nuvIconChecked).IsEmpty())
    {
        CNUVImageDraw::DrawImage(*pDC, pt.x, pt.y, pIcon->GetImage(nuvIconChecked), 255, pIcon, nuvImageSlotChecked);
        return;
    }
    // Faded pictures appear only on non-popup bars and only for controls that are neither pressed
    // nor checked.
    if (bar.bUseFadedIcons && !state.bPressed && !state.bChecked && bar.nKind != nuvPaintPopupBar)
        CNUVImageDraw::DrawImage(*pDC, pt.x, pt.y, pIcon->GetFadedImage(), 255, pIcon, nuvImageSlotFaded);
    else
        CNUVImageDraw::DrawImage(*pDC, pt.x, pt.y, pIcon->GetImage(), 255, pIcon, nuvImageSlotNormal);
}

void CNUVPaintManager::DrawBoxControl(CDC* pDC, CNUVControl* pControl, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar)
{
    CRect rc = pControl->GetRect();
    CString strText;
    BOOL bDropDown = FALSE;
    // Only combo boxes get the drop-down arrow; both kinds show their edit text.
    if (auto* pCombo = DYNAMIC_DOWNCAST(CNUVControlComboBox, pControl))
    {
        strText = pCombo->GetEditText();
        bDropDown = TRUE;
    }
    else if (auto* pEdit = DYNAMIC_DOWNCAST(CNUVControlEdit, pControl))
    {
        strText = pEdit->GetEditText();
        if (pEdit->HasLabel() && bar.nKind != nuvPaintPopupBar)
        {
            CRect rcLabel(rc);
            // The label gets the space left of the box, sized as MeasureControl sized it; labels
            // are not drawn in popups.
            rcLabel.right = rc.right - std::max(pControl->GetWidth(), pControl->GetMinWidth());
            DrawControlText(pDC, pControl->GetCaption(), rcLabel, DT_SINGLELINE | DT_VCENTER | DT_LEFT,
                            GetControlTextColor(state, bar), state.bEnabled, bar);
            rc.left = rcLabel.right;
        }
    }
    if (bar.nKind == nuvPaintPopupBar)
        rc.left += GetPopupGutter(bar) + 4;
    rc.DeflateRect(1, 2, 1, 2);
    pDC->FillSolidRect(rc, state.bEnabled ? GetColor(NUV_COLOR_WINDOW) : GetColor(NUV_COLOR_BTNFACE));
    {
        // The scope restores the pen and brush before the text is drawn.
        CNUVPenDC pen(pDC, state.bHot ? GetColor(NUV_COLOR_HOT_BORDER) : GetColor(NUV_COLOR_EDIT_BORDER));
        CNUVBrushDC brush(pDC, static_cast<HBRUSH>(::GetStockObject(NULL_BRUSH)));
        pDC->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
    }
    CRect rcText(rc);
    // The text is kept clear of the 13-pixel arrow area on the right of a combo box.
    rcText.DeflateRect(3, 1, bDropDown ? 14 : 3, 1);
    DrawControlText(pDC, strText, rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS,
                    GetColor(NUV_COLOR_WINDOWTEXT), state.bEnabled, bar);
    if (bDropDown)
    {
        // The arrow area sits inside the border, 12 pixels wide, and is shaded when hot or open.
        CRect rcArrow(rc.right - 13, rc.top + 1, rc.right - 1, rc.bottom - 1);
        if (state.bHot || state.bPopupOpen)
            pDC->FillSolidRect(rcArrow, GetColor(NUV_COLOR_HOT_FACE));
        DrawGlyph(pDC, rcArrow, kGlyphArrowDown, state.bEnabled ? GetColor(NUV_COLOR_BTNTEXT) : GetColor(NUV_COLOR_DISABLED_TEXT));
    }
}

void CNUVPaintManager::DrawControl(CDC* pDC, CNUVControl* pControl, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar)
{
    const CRect rc = pControl->GetRect();
    const int nType = pControl->GetType();
    if (nType == nuvControlCustom)
        return;   // the hosted window draws itself
    if (nType == nuvControlComboBox || nType == nuvControlEdit)
    {
        if (bar.nKind == nuvPaintPopupBar)
            DrawControlBackground(pDC, rc, NUV_CONTROL_PAINT{state.bEnabled, FALSE, FALSE, FALSE, FALSE}, bar);
        DrawBoxControl(pDC, pControl, state, bar);
        return;
    }
    const CSize szIcon = pControl->GetIconSize().cx > 0 ? pControl->GetIconSize() : bar.szIcon;
    CNUVImageManagerIcon* pIcon = bar.pImageManager ? bar.pImageManager->GetImage(static_cast<UINT>(pControl->GetIconId()), szIcon.cx) : nullptr;
    const COLORREF clrText = GetControlTextColor(state, bar);
    const CString strCaption = pControl->GetCaption();
    CNUVFontDC font(pDC, pControl->IsDefaultItem() ? m_fontRegularBold : m_fontRegular);

    if (nType == nuvControlGallery)
    {
        auto* pGallery = static_cast<CNUVControlGallery*>(pControl);
        for (int i = 0; i < pGallery->GetItemCount(); i++)
        {
            const CSize szItem = pGallery->GetItemSize();
            // Items are placed row by row. Example: with 3 columns, item 4 sits in column 1 of row
            // 1.
            CRect rcItem(CPoint(rc.left + (i % pGallery->GetColumns()) * szItem.cx, rc.top + (i / pGallery->GetColumns()) * szItem.cy), szItem);
            // Only the selected item is passed with its second flag set; the others are drawn
            // plain.
            DrawControlBackground(pDC, rcItem, NUV_CONTROL_PAINT{state.bEnabled, i == pGallery->GetSelectedItem(), FALSE, FALSE, FALSE}, bar);
            DrawControlText(pDC, pGallery->GetItemCaption(i), rcItem, DT_SINGLELINE | DT_CENTER | DT_VCENTER, clrText, state.bEnabled, bar);
        }
        return;
    }
    if (nType == nuvControlLabel)
    {
        if (bar.nKind == nuvPaintPopupBar)
            DrawControlBackground(pDC, rc, NUV_CONTROL_PAINT{TRUE, FALSE, FALSE, FALSE, FALSE}, bar);
        CRect rcText(rc);
        rcText.left += bar.nKind == nuvPaintPopupBar ? GetPopupGutter(bar) + 6 : 4;
        DrawControlText(pDC, strCaption, rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT, GetColor(NUV_COLOR_BTNTEXT), TRUE, bar);
        return;
    }

    DrawControlBackground(pDC, rc, state, bar);
    if (bar.nKind == nuvPaintPopupBar)
    {
        const int nGutter = GetPopupGutter(bar);
        const CRect rcGutter(rc.left, rc.top, rc.left + nGutter, rc.bottom);
        if (pIcon)
        {
            // The icon is centred in the gutter and vertically in the item.
            const CPoint pt(rcGutter.left + (rcGutter.Width() - pIcon->GetWidth()) / 2, rc.top + (rc.Height() - pIcon->GetHeight()) / 2);
            DrawCommandIcon(pDC, pt, pIcon, state, bar);
        }
        else if (state.bChecked || nType == nuvControlCheckBox || nType == nuvControlRadioButton)
        {
            // With no icon, a checked item shows a check mark, or a bullet for a radio button.
            if (state.bChecked)
                DrawCheckMark(pDC, rcGutter, clrText, nType == nuvControlRadioButton);
        }
        // The caption stops 18 pixels from the right, leaving room for the submenu arrow.
        CRect rcText(rcGutter.right + 6, rc.top, rc.right - 18, rc.bottom);
        DrawControlText(pDC, strCaption, rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT, clrText, state.bEnabled, bar);
        const CString strShortcut = pControl->GetShortcutText();
        // Shortcuts start at the bar's shortcut column, counted from the item's left edge, and are
        // drawn only when that column is positive.
        if (!strShortcut.IsEmpty() && bar.nShortcutColumn > 0)
        {
            CRect rcShortcut(rc.left + bar.nShortcutColumn, rc.top, rc.right - 18, rc.bottom);
            DrawControlText(pDC, strShortcut, rcShortcut, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX, clrText,
                            state.bEnabled, bar);
        }
        if (NUVIsPopupType(nType))
        {
            const CRect rcArrow(rc.right - 18, rc.top, rc.right - 2, rc.bottom);
            if (nType == nuvControlSplitPopup)
            {
                // Split popups get a separator line before the arrow.
                CNUVPenDC pen(pDC, GetColor(NUV_COLOR_SEPARATOR));
                pDC->MoveTo(rcArrow.left, rc.top + 3);
                pDC->LineTo(rcArrow.left, rc.bottom - 3);
            }
            DrawGlyph(pDC, rcArrow, kGlyphArrowRight, clrText);
        }
        return;
    }

    if (bar.nKind == nuvPaintMenuBar && IsMDIWindowButton(pControl))
    {
        // Window buttons draw the first character of their caption as a Marlett glyph; the
        // system-menu button draws its icon centred.
        if (pControl->GetID() != static_cast<int>(NUV_ID_MENUBAR_SYSMENU))
            DrawGlyph(pDC, rc, strCaption.IsEmpty() ? ' ' : strCaption[0], clrText);
        else if (pIcon)
            DrawCommandIcon(pDC, CPoint(rc.left + (rc.Width() - pIcon->GetWidth()) / 2, rc.top + (rc.Height() - pIcon->GetHeight()) / 2), pIcon,
                            state, bar);
        return;
    }
    if (bar.nKind == nuvPaintMenuBar && nType != nuvControlCheckBox && nType != nuvControlRadioButton)
    {
        CRect rcText(rc);
        DrawControlText(pDC, strCaption, rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER, clrText, state.bEnabled, bar);
        return;
    }

    CRect rcContent(rc);
    if (nType == nuvControlPopupButton || nType == nuvControlSplitPopup)
    {
        // The 12-pixel arrow area matches the 12 pixels MeasureControl adds. The split line shows
        // only when hot or open, and the content is narrowed to the space left of the arrow.
        const CRect rcArrow(rc.right - 12, rc.top, rc.right, rc.bottom);
        if (nType == nuvControlSplitPopup && (state.bHot || state.bPopupOpen))
        {
            CNUVPenDC pen(pDC, GetColor(NUV_COLOR_HOT_BORDER));
            pDC->MoveTo(rcArrow.left, rc.top + 1);
            pDC->LineTo(rcArrow.left, rc.bottom - 1);
        }
        DrawGlyph(pDC, rcArrow, kGlyphArrowDown, clrText);
        rcContent.right = rcArrow.left;
    }
    if (nType == nuvControlCheckBox || nType == nuvControlRadioButton)
    {
        // A 13-pixel box, 3 pixels in from the left and centred vertically, is drawn flat by the
        // system with the checked and inactive flags; the caption starts 4 pixels after it.
        const CRect rcBox(rcContent.left + 3, rcContent.top + (rcContent.Height() - 13) / 2, rcContent.left + 16,
                          rcContent.top + (rcContent.Height() - 13) / 2 + 13);
        UINT nState = nType == nuvControlCheckBox ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
        if (state.bChecked)
            nState |= DFCS_CHECKED;
        if (!state.bEnabled)
            nState |= DFCS_INACTIVE;
        RECT rcFrame = {rcBox.left, rcBox.top, rcBox.right, rcBox.bottom};
        ::DrawFrameControl(*pDC, &rcFrame, DFC_BUTTON, nState | DFCS_FLAT);
        CRect rcText(rcBox.right + 4, rcContent.top, rcContent.right, rcContent.bottom);
        DrawControlText(pDC, strCaption, rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT, clrText, state.bEnabled, bar);
        return;
    }
    const int nStyle = EffectiveStyle(pControl);
    // An icon is shown only when the image manager returned one, whatever the style.
    const BOOL bShowIcon = pIcon && (nStyle == nuvButtonAutomatic || nStyle == nuvButtonIcon || nStyle == nuvButtonIconAndCaption);
    const BOOL bShowCaption = !strCaption.IsEmpty() &&
                              (nStyle == nuvButtonCaption || nStyle == nuvButtonIconAndCaption || !bShowIcon);
    // Pressed content shifts one pixel down and right.
    const int nPressOffset = state.bPressed ? 1 : 0;
    if (bar.bTextBelowIcons && bShowCaption)
    {
        if (bShowIcon)
        {
            // With text below icons, the icon is centred 3 pixels from the top and the caption
            // sits below the icon height plus 3.
            const CPoint pt(rcContent.left + (rcContent.Width() - pIcon->GetWidth()) / 2 + nPressOffset, rcContent.top + 3 + nPressOffset);
            DrawCommandIcon(pDC, pt, pIcon, state, bar);
        }
        CRect rcText(rcContent.left, rcContent.top + szIcon.cy + 3, rcContent.right, rcContent.bottom);
        DrawControlText(pDC, strCaption, rcText, DT_SINGLELINE | DT_CENTER | DT_VCENTER, clrText, state.bEnabled, bar);
        return;
    }
    int x = rcContent.left;
    if (bShowIcon)
    {
        // With a caption the icon sits 4 pixels in and the caption is centred in the space that
        // remains; an icon alone is centred.
        const int nLeft = bShowCaption ? rcContent.left + 4 : rcContent.left + (rcContent.Width() - pIcon->GetWidth()) / 2;
        const CPoint pt(nLeft + nPressOffset, rcContent.top + (rcContent.Height() - pIcon->GetHeight()) / 2 + nPressOffset);
        DrawCommandIcon(pDC, pt, pIcon, state, bar);
        x = nLeft + pIcon->GetWidth();
    }
    if (bShowCaption)
    {
        CRect rcText(x, rcContent.top, rcContent.right, rcContent.bottom);
        rcText.OffsetRect(nPressOffset, nPressOffset);
        DrawControlText(pDC, strCaption, rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER, clrText, state.bEnabled, bar);
    }
}

void CNUVPaintManager::DrawCommandBarGripper(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar)
{
    if (bar.nKind != nuvPaintToolBar || bar.bFloating)
        return;
    // Only docked toolbars get a gripper.
    const COLORREF clr = GetColor(NUV_COLOR_GRIPPER);
    if (bar.bHorizontal)
    {
        // 2-by-2 dots every 4 pixels, starting 4 pixels in and stopping before the last 4.
        // Example: a 26-pixel-high bar gets dots at 4, 8, 12, 16 and 20.
        for (int y = rcBar.top + 4; y < rcBar.bottom - 4; y += 4)
            pDC->FillSolidRect(CRect(rcBar.left + 4, y, rcBar.left + 6, y + 2), clr);
    }
    else
    {
        for (int x = rcBar.left + 4; x < rcBar.right - 4; x += 4)
            pDC->FillSolidRect(CRect(x, rcBar.top + 4, x + 2, rcBar.top + 6), clr);
    }
}

void CNUVPaintManager::FillStatusBar(CDC* pDC, const CRect& rcBar)
{
    pDC->FillSolidRect(rcBar, GetColor(NUV_COLOR_STATUSBAR_FACE));
}

void CNUVPaintManager::DrawStatusBarPane(CDC* pDC, const CRect& rcPane, LPCTSTR pszText, BOOL bBorders, BOOL bPopOut, BOOL bEnabled)
{
    if (bBorders)
    {
        // Pop-out panes are raised and the rest sunken.
        RECT rc = {rcPane.left, rcPane.top, rcPane.right, rcPane.bottom};
        ::DrawEdge(*pDC, &rc, bPopOut ? BDR_RAISEDINNER : BDR_SUNKENOUTER, BF_RECT);
    }
    // Disabled panes and panes with null text get only their border.
    if (!bEnabled || !pszText)
        return;
    CNUVFontDC font(pDC, m_fontRegular);
    CRect rcText(rcPane);
    rcText.DeflateRect(3, 1, 3, 1);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetColor(NUV_COLOR_BTNTEXT));
    pDC->DrawText(pszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
}

void CNUVPaintManager::DrawStatusBarGripper(CDC* pDC, const CRect& rcGripper)
{
    const COLORREF clrDark = GetColor(NUV_COLOR_BTNSHADOW);
    const COLORREF clrLight = GetColor(NUV_COLOR_BTNHIGHLIGHT);
    // A triangle of six dots in the corner: row i has i + 1 dots, spaced 4 pixels apart from the
    // bottom-right corner. Each light copy goes one pixel down and right and is drawn first, with
    // the dark dot over it.
    for (int i = 0; i < 3; i++)
    {
        for (int j = 0; j <= i; j++)
        {
            const int x = rcGripper.right - 4 - 4 * j;
            const int y = rcGripper.bottom - 4 - 4 * (i - j);
            pDC->FillSolidRect(CRect(x + 1, y + 1, x + 3, y + 3), clrLight);
            pDC->FillSolidRect(CRect(x, y, x + 2, y + 2), clrDark);
        }
    }
}

void CNUVPaintManager::FillTabStrip(CDC* pDC, const CRect& rcStrip)
{
    pDC->FillSolidRect(rcStrip, GetColor(NUV_COLOR_TAB_FACE));
}

void CNUVPaintManager::DrawTab(CDC* pDC, const CRect& rcTab, LPCTSTR pszText, BOOL bSelected, BOOL bHot)
{
    // Selected tabs take the active colour, hot ones the hot face and the rest the strip colour.
    pDC->FillSolidRect(rcTab, bSelected ? GetColor(NUV_COLOR_TAB_ACTIVE) : (bHot ? GetColor(NUV_COLOR_HOT_FACE) : GetColor(NUV_COLOR_TAB_FACE)));
    {
        CNUVPenDC pen(pDC, GetColor(NUV_COLOR_TAB_BORDER));
        // The border covers the left, top and right only, leaving the bottom open onto the
        // content.
        pDC->MoveTo(rcTab.left, rcTab.bottom - 1);
        pDC->LineTo(rcTab.left, rcTab.top);
        pDC->LineTo(rcTab.right - 1, rcTab.top);
        pDC->LineTo(rcTab.right - 1, rcTab.bottom);
    }
    // Selected tab text is bold.
    CNUVFontDC font(pDC, bSelected ? m_fontRegularBold : m_fontRegular);
    CRect rcText(rcTab);
    rcText.DeflateRect(6, 0, 6, 0);
    pDC->SetBkMode(TRANSPARENT);
    pDC->SetTextColor(GetColor(NUV_COLOR_BTNTEXT));
    pDC->DrawText(pszText, -1, &rcText, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
}
