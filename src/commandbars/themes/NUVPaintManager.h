// CNUVPaintManager: the look of command bars, popups, the status bar and tabs; the theme classes are
// chosen by number, and one global paint manager serves every bar that has none of its own.
#pragma once

#include "framework/win/DC.h"

#include "commandbars/NUVColorManager.h"
#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"

class CNUVControl;
class CNUVImageManager;
class CNUVImageManagerIcon;

// Theme numbers.
enum NUVPaintTheme : int
{
    nuvThemeDefault = 0,
    nuvThemeOffice = 1,
    nuvThemeOffice2003 = 2,
    nuvThemeNativeXP = 3,
    nuvThemeWhidbey = 4,
    nuvThemeOffice2007 = 5,
    nuvThemeRibbon = 6,
    nuvThemeVisualStudio2008 = 7,
    nuvThemeCustom = 8   // a paint manager the program installed itself
};

// What kind of bar is drawn.
enum NUVPaintBarKind : int
{
    nuvPaintToolBar = 0,
    nuvPaintMenuBar = 1,
    nuvPaintPopupBar = 2
};

// How a bar is drawn, filled by the bar for each paint.
struct NUV_BAR_PAINT
{
    int nKind = nuvPaintToolBar;
    BOOL bHorizontal = TRUE;
    BOOL bFloating = FALSE;
    BOOL bKeyboardCues = TRUE;      // mnemonic underlines shown
    CSize szIcon = CSize(16, 16);
    BOOL bTextBelowIcons = FALSE;
    int nGutter = 0;                // popups: width of the icon column (GetPopupGutter)
    int nShortcutColumn = 0;        // popups: where the shortcut texts start, from the left
    CNUVImageManager* pImageManager = nullptr;
    BOOL bIconsWithShadow = FALSE;
    BOOL bUseDisabledIcons = TRUE;
    BOOL bUseFadedIcons = TRUE;
};

// The state of one control as drawn.
struct NUV_CONTROL_PAINT
{
    BOOL bEnabled = TRUE;
    BOOL bChecked = FALSE;
    BOOL bHot = FALSE;
    BOOL bPressed = FALSE;
    BOOL bPopupOpen = FALSE;   // its popup is showing
};

// Reference counted. The global one lives from its first use to the end of the process.
class CNUVPaintManager : public CCmdTarget
{
    DECLARE_DYNAMIC(CNUVPaintManager)
public:
    // A new paint manager of the theme's class (any number without a class of its own: the
    // default theme), one reference held by the caller.
    static CNUVPaintManager* CreateTheme(int nTheme);
    // Replaces the global paint manager by a new one of that theme.
    static void SetTheme(int nTheme);
    // Takes over the caller's reference to pManager as the global paint manager (theme 8) and
    // updates its metrics; the old one is released.
    static void InstallPaintManager(CNUVPaintManager* pManager);
    // The global paint manager, made with theme 0 on first use.
    static CNUVPaintManager* GetGlobal();
    static BOOL HasGlobal();

    int GetThemeNumber() const { return m_nTheme; }

    // Fonts, colours and the theme's own sizes; on installation and on system changes.
    virtual void UpdateMetrics();
    virtual void RebuildFonts();
    virtual void RecomputeColorTable();
    // The four bar fonts from a font description (see the font rules).
    void BuildBarFonts(const LOGFONTA& lf, BOOL bUseStandardFont);
    COLORREF GetColor(int nIndex) const;
    const CNUVPaintManagerColor& GetColorEntry(int nIndex) const;

    // Metrics.
    virtual CSize GetSmallIconSize() const { return CSize(16, 16); }
    virtual CSize GetLargeIconSize() const { return CSize(32, 32); }
    // Gap before a control that begins a group: its width in a horizontal bar, height in a popup.
    virtual int GetSeparatorSize(const NUV_BAR_PAINT& bar) const;
    // Gap between two controls of one group (x) and between rows (y).
    virtual CSize GetSpacing() const { return CSize(0, 0); }
    // Room around the controls (the gripper of a docked bar included).
    virtual CRect GetBarBorders(const NUV_BAR_PAINT& bar) const;
    virtual int GetGripperSize() const { return 7; }
    int GetTextHeight() const { return m_nTextHeight; }
    // The width of a popup's icon column.
    virtual int GetPopupGutter(const NUV_BAR_PAINT& bar) const;

    // The size a control needs in a bar; pDC is any screen DC.
    virtual CSize MeasureControl(CDC* pDC, CNUVControl* pControl, const NUV_BAR_PAINT& bar);
    // The width of a popup control's shortcut text (0 without one).
    int MeasureShortcut(CDC* pDC, CNUVControl* pControl);

    // Drawing entry points.
    virtual void FillCommandBar(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar) = 0;
    virtual void DrawCommandBarGripper(CDC* pDC, const CRect& rcBar, const NUV_BAR_PAINT& bar);
    virtual void DrawPopupBarFrame(CDC* pDC, const CRect& rcBar) = 0;
    virtual void DrawSeparator(CDC* pDC, const CRect& rcGap, const NUV_BAR_PAINT& bar) = 0;
    virtual void DrawControl(CDC* pDC, CNUVControl* pControl, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar);
    virtual void FillStatusBar(CDC* pDC, const CRect& rcBar);
    virtual void DrawStatusBarPane(CDC* pDC, const CRect& rcPane, LPCTSTR pszText, BOOL bBorders, BOOL bPopOut, BOOL bEnabled);
    virtual void DrawStatusBarGripper(CDC* pDC, const CRect& rcGripper);
    virtual void FillTabStrip(CDC* pDC, const CRect& rcStrip);
    virtual void DrawTab(CDC* pDC, const CRect& rcTab, LPCTSTR pszText, BOOL bSelected, BOOL bHot);
    // A command's icon in the state's look (disabled, faded, shadowed as the flags say).
    void DrawCommandIcon(CDC* pDC, CPoint pt, CNUVImageManagerIcon* pIcon, const NUV_CONTROL_PAINT& state,
                         const NUV_BAR_PAINT& bar);

    CString m_strOfficeFont = "Tahoma";
    BOOL m_bUseOfficeFont = FALSE;
    BOOL m_bUseStandardFont = TRUE;
    int m_nFontHeight = 0;
    BOOL m_bClearTypeTextQuality = FALSE;
    CFont m_fontRegular;
    CFont m_fontRegularBold;
    CFont m_fontVert;
    CFont m_fontVertBold;
    CFont m_fontMarlett;   // glyphs of arrows, checks and window buttons
    int m_nTextHeight = 0;
    BOOL m_bIconsWithShadow = FALSE;
    BOOL m_bUseDisabledIcons = TRUE;
    BOOL m_bUseFadedIcons = TRUE;

protected:
    CNUVPaintManager();
    ~CNUVPaintManager() override = default;

    // The control's background in its state.
    virtual void DrawControlBackground(CDC* pDC, const CRect& rc, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) = 0;
    virtual COLORREF GetControlTextColor(const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar) const;
    // Disabled text in popups of the default look is embossed; the flat looks grey it.
    virtual void DrawDisabledText(CDC* pDC, LPCTSTR pszText, CRect rc, UINT nFormat);
    // The check of a checked popup control without an icon.
    virtual void DrawCheckMark(CDC* pDC, const CRect& rc, COLORREF clr, BOOL bRadio);
    // The minimize, restore, close and system-menu buttons of a maximized document in a menu bar.
    static BOOL IsMDIWindowButton(const CNUVControl* pControl);
    static constexpr int kMDIButtonWidth = 18;
    // A popup's submenu arrow, a button's drop-down arrow.
    void DrawGlyph(CDC* pDC, const CRect& rc, char chGlyph, COLORREF clr);
    void DrawControlText(CDC* pDC, const CString& strText, CRect rc, UINT nFormat, COLORREF clr, BOOL bEnabled,
                         const NUV_BAR_PAINT& bar);
    void DrawBoxControl(CDC* pDC, CNUVControl* pControl, const NUV_CONTROL_PAINT& state, const NUV_BAR_PAINT& bar);

    int m_nTheme = nuvThemeDefault;
    CNUVPaintManagerColor m_arColors[NUV_COLOR_COUNT];

private:
    friend class CNUVPaintManagerInstaller;
};

// Whether a font of that face is installed.
BOOL NUVFontExists(LPCTSTR pszFaceName);
