// CNUVToolBar: a command bar docked in one of the frame's dock bars, or floating in a window of its
// own; loads its buttons and images from a toolbar resource.
#pragma once

#include "commandbars/win/NUVCommandBar.h"

// The data type of toolbar resources: version 1, then the button width, height and count, then
// the command ids (0: a separator), all 16-bit.
constexpr UINT NUV_RT_TOOLBAR = 241;
// Control-bar style bits of a toolbar (m_dwStyle).
constexpr DWORD NUV_CBRS_FULLROW = 0x40;       // never shares its row
constexpr DWORD NUV_CBRS_STRETCH = 0x100000;   // fills the free length of its row

class CNUVToolBar : public CNUVCommandBar
{
    DECLARE_DYNCREATE(CNUVToolBar)
public:
    CNUVToolBar() = default;

    // Makes the window: docked into the dock bar of positions 0-3, floating at 4. FALSE when the
    // window cannot be made.
    virtual BOOL Create(CWnd* pParentFrame, int nPosition);
    // Reads the toolbar resource into buttons (the id becomes the bar id), registers the bitmap of
    // the same id as their icons, and keeps the buttons as the original controls. FALSE when the
    // resource is missing or malformed.
    virtual BOOL LoadToolBar(UINT nIDResource, BOOL bLoadIcons = TRUE);

    BOOL IsBuiltIn() const { return m_bBuiltIn; }
    void SetBuiltIn(BOOL b) { m_bBuiltIn = b; }
    BOOL IsTearOff() const { return m_bTearOff; }
    void SetTearOff(BOOL b) { m_bTearOff = b; }
    BOOL IsCloseable() const { return m_bCloseable; }
    BOOL IsContextMenuPresent() const { return m_bContextMenuPresent; }
    void SetVisible(BOOL bVisible) override;
    void DoPropExchange(CNUVPropExchange* pPX) override;
    // Docked with the expand-button flag: laid out in hide mode with the button at the end when
    // controls do not fit (or always, by the options).
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    // Whether the expand button is shown now, and where.
    BOOL IsExpandButtonShown() const { return m_bExpandShown; }
    const CRect& GetExpandRect() const { return m_rcExpand; }
    // The popup of the expand button: copies of the controls that did not fit. Tracked until it
    // closes.
    void ShowExpandPopup();

    BOOL m_bBuiltIn = TRUE;
    BOOL m_bTearOff = FALSE;
    BOOL m_bCloseable = TRUE;
    BOOL m_bContextMenuPresent = TRUE;
    BOOL m_bCustomizeDialogPresent = TRUE;
    BOOL m_bShowExpandButton = TRUE;   // the expand-button flag
    CRect m_rcDocked;                  // the last docked place in the dock bar: preferred along its row

protected:
    ~CNUVToolBar() override = default;
    void DrawCommandBar(CDC* pDC, const CRect& rcClient) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;

    BOOL m_bExpandShown = FALSE;   // set by a committed layout
    CRect m_rcExpand;
};

// The parsed form of a toolbar resource.
struct NUV_TOOLBAR_RESOURCE
{
    int nWidth = 0;
    int nHeight = 0;
    std::vector<UINT> arIDs;
};
// Checks and reads toolbar resource bytes: version 1, sizes 1..256, a count that the bytes hold.
BOOL NUVParseToolBarResource(const BYTE* pData, size_t nBytes, NUV_TOOLBAR_RESOURCE& toolbar);
