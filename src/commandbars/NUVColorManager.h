// CNUVColorManager: the process's table of 63 command-bar colours (black, the system colours and the
// colours the flat looks derive from them), and the colour helpers of the paint managers.
#pragma once

#include "common/NUVPaintManagerColor.h"
#include "framework/base/String.h"

// Indexes 1-29 are the system colours of those numbers; 30-62 are derived.
constexpr int NUV_COLOR_BTNFACE = 15;
constexpr int NUV_COLOR_BTNSHADOW = 16;
constexpr int NUV_COLOR_GRAYTEXT = 17;
constexpr int NUV_COLOR_BTNTEXT = 18;
constexpr int NUV_COLOR_BTNHIGHLIGHT = 20;
constexpr int NUV_COLOR_3DDKSHADOW = 21;
constexpr int NUV_COLOR_WINDOW = 5;
constexpr int NUV_COLOR_WINDOWTEXT = 8;
constexpr int NUV_COLOR_MENU = 4;
constexpr int NUV_COLOR_MENUTEXT = 7;
constexpr int NUV_COLOR_HIGHLIGHT = 13;
constexpr int NUV_COLOR_HIGHLIGHTTEXT = 14;
constexpr int NUV_COLOR_APPWORKSPACE = 12;
constexpr int NUV_COLOR_INFOTEXT = 23;
constexpr int NUV_COLOR_INFOBK = 24;
// Derived colours.
constexpr int NUV_COLOR_TOOLBAR_FACE = 30;        // toolbar and menu bar background
constexpr int NUV_COLOR_TOOLBAR_GRADIENT = 31;    // far end of the toolbar gradient
constexpr int NUV_COLOR_HOT_FACE = 32;            // hot control
constexpr int NUV_COLOR_HOT_BORDER = 33;
constexpr int NUV_COLOR_PUSHED_FACE = 34;         // pressed control
constexpr int NUV_COLOR_CHECKED_FACE = 35;        // checked control
constexpr int NUV_COLOR_CHECKED_HOT_FACE = 36;
constexpr int NUV_COLOR_MENU_BACKGROUND = 37;     // popup background
constexpr int NUV_COLOR_MENU_GUTTER = 38;         // popup icon column
constexpr int NUV_COLOR_MENU_BORDER = 39;
constexpr int NUV_COLOR_SEPARATOR = 40;
constexpr int NUV_COLOR_GRIPPER = 41;
constexpr int NUV_COLOR_DISABLED_TEXT = 42;
constexpr int NUV_COLOR_STATUSBAR_FACE = 43;
constexpr int NUV_COLOR_STATUSBAR_BORDER = 44;
constexpr int NUV_COLOR_TAB_FACE = 45;
constexpr int NUV_COLOR_TAB_ACTIVE = 46;
constexpr int NUV_COLOR_TAB_BORDER = 47;
constexpr int NUV_COLOR_FRAME_FACE = 48;          // the frame area around the bars
constexpr int NUV_COLOR_EDIT_BORDER = 49;         // boxes on bars
constexpr int NUV_COLOR_LAST = 62;
constexpr int NUV_COLOR_COUNT = 63;

// Where system colours come from: the Windows build asks the system; natively a classic table.
using NUVSystemColorFunc = COLORREF (*)(int nIndex);

// One per process (Get), user-interface thread only. Every index has a standard value and an
// optional custom one; GetColor gives the custom value when set. An index above 62 is taken as a
// colour value itself.
class CNUVColorManager
{
public:
    static CNUVColorManager& Get();
    // The colour source (null: the built-in classic colours); refreshes the table.
    void SetSystemColorSource(NUVSystemColorFunc pfnSource);

    COLORREF GetColor(int nIndex) const;
    void SetCustomColor(int nIndex, COLORREF clr);
    const CNUVPaintManagerColor& GetEntry(int nIndex) const;
    // Reads the system colours again and derives 30-62 from them.
    void RefreshColors();

    // w x A + (100 - w) x B per channel for w below 100 (a percentage), with per-mille weights
    // (w x A + (1000 - w) x B) from 100 on; rounded.
    static COLORREF BlendColors(COLORREF clrA, COLORREF clrB, int nWeight);
    // Whether the flat looks may follow this visual style (they may, unless told otherwise).
    BOOL IsStyleAllowed(int nScheme) const { return nScheme >= 0 && nScheme < 8 ? m_arAllowed[nScheme] : FALSE; }
    void AllowStyle(int nScheme, BOOL bAllow);

private:
    CNUVColorManager();
    COLORREF SystemColor(int nIndex) const;

    CNUVPaintManagerColor m_arColors[NUV_COLOR_COUNT];
    NUVSystemColorFunc m_pfnSource = nullptr;
    BOOL m_arAllowed[8] = {TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE, TRUE};
};

// The system colour scheme the flat looks pick their colours for.
enum NUVSystemColorScheme : int
{
    nuvSchemeNone = 0,        // colours derived from the system colours
    nuvSchemeBlue = 1,        // "normalcolor"
    nuvSchemeOlive = 2,       // "homestead"
    nuvSchemeSilver = 3,      // "metallic"
    nuvSchemeRoyale = 4,
    nuvSchemeAero = 5
};
// The scheme from the visual style's file and colour names (any case) with styles active on a
// display of more than 256 colours; nuvSchemeNone otherwise or when the style is not allowed.
int NUVDetectColorScheme(BOOL bStylesActive, int nDisplayBits, const CString& strStyleFile, const CString& strColorName,
                         const CNUVColorManager& colors);

// Command-bar font rules.
namespace NUVPaintManagerFonts
{
// The menu font's height kept when >= 0 or <= -11; -10..-1 become -11. With nFontHeight > 0 the
// height is v * 120 / 96 with v = nFontHeight when it is 13 or more, else 11.
int AdjustMenuFontHeight(int nMenuFontHeight, int nFontHeight);
// The face for vertical text: the default GUI font's when "Arial" is missing or the default GUI
// font is non-Western (character set above 2, not "MS Shell Dlg"); else "Tahoma" when the office
// font is used and Tahoma exists; else "Arial".
CString ChooseVerticalFace(BOOL bArialExists, BOOL bTahomaExists, BOOL bUseOfficeFont, const CString& strDefaultGuiFace,
                           int nDefaultGuiCharSet);
}
