// CNUVPopupBar: a menu that opens from a popup control or as a context menu, laid out as a column.
#pragma once

#include "commandbars/win/NUVCommandBar.h"

class CNUVControlPopup;

class CNUVPopupBar : public CNUVCommandBar
{
    DECLARE_DYNCREATE(CNUVPopupBar)
public:
    CNUVPopupBar();

    BOOL IsPopupBar() const override { return TRUE; }
    // Shows the popup with its top-left corner at the screen point (to the left or upwards as the
    // flags ask), moved to stay on the monitor's work area and off the exclude rectangle (the
    // control it opened from). FALSE when the window cannot be made.
    virtual BOOL Popup(int x, int y, const CRect* prcExclude, UINT nFlags = 0);
    // Hides the popup (and closes its open child popup through the manager).
    virtual void Hide();
    BOOL IsShown() const { return m_hWnd && ::IsWindowVisible(m_hWnd); }

    // The control this popup opened from, if any.
    CNUVControlPopup* GetControlPopup() const { return m_pControlPopup; }
    void SetControlPopup(CNUVControlPopup* pControl) { m_pControlPopup = pControl; }
    // The window commands go to when it is not the manager's frame (context menus).
    void SetOwner(CWnd* pOwner) { m_pOwner = pOwner; }
    CWnd* GetOwnerSite() const override;

    // Keys while the popup tracks: TRUE when the popup used the key.
    virtual BOOL OnTrackKeyDown(UINT nChar);
    // A character typed while the popup tracks: its mnemonic.
    virtual BOOL OnTrackChar(UINT nChar);
    // Opens the submenu of the hot control (with the keyboard, its first control becomes hot).
    BOOL OpenSubPopup(int nIndex, BOOL bKeyboard);

    NUV_BAR_PAINT GetPaintInfo() const override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void ClickControl(CNUVControl* pControl, BOOL bKeyboard) override;
    void SetSelected(int nIndex, BOOL bKeyboard = FALSE) override;
    void DoPropExchange(CNUVPropExchange* pPX) override;

    // A popup taller than the work area scrolls its controls between two scroll areas at its top
    // and bottom: the pixels scrolled off the top, and the most there can be (0: it fits).
    int GetScrollOffset() const { return m_nScrollPos; }
    int GetScrollLimit() const { return m_nScrollMax; }
    // Scrolls to the offset (clamped); an open submenu closes.
    void ScrollTo(int nPos);

    BOOL m_bTearOffPopup = FALSE;
    CString m_strTearOffCaption;
    UINT m_nTearOffId = 0;
    int m_nTearOffWidth = 0;
    CRect m_rcBorders = CRect(2, 4, 2, 4);
    BOOL m_bShowShadow = TRUE;
    BOOL m_bDoubleGripper = FALSE;
    BOOL m_bContextMenu = FALSE;

protected:
    ~CNUVPopupBar() override = default;
    void DrawCommandBar(CDC* pDC, const CRect& rcClient) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnTimer(UINT_PTR nIDEvent) override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt) override;

    // The scroll area at a client point: -1 the top one, 1 the bottom one, 0 none (or no scrolling).
    int ScrollAreaAt(CPoint point) const;
    // The selected control is scrolled fully into the band between the scroll areas.
    void ScrollIntoView(int nIndex);

    CNUVControlPopup* m_pControlPopup = nullptr;   // not owned
    CWnd* m_pOwner = nullptr;                      // not owned
    int m_nShortcutColumn = 0;                     // set by layout
    int m_nHoverIndex = -1;                        // the control whose submenu opens after a pause
    int m_nScrollPos = 0;                          // invariant: 0 <= m_nScrollPos <= m_nScrollMax
    int m_nScrollMax = 0;                          // 0 while the popup fits on the work area
    int m_nContentHeight = 0;                      // height of the controls, set by layout
    int m_nScrollDirection = 0;                    // -1 up, 1 down while the pointer rests on a scroll area

    DECLARE_MESSAGE_MAP()
};

// Hover time before a submenu opens.
constexpr UINT NUV_TIMER_OPENPOPUP = 112223;
constexpr UINT NUV_OPENPOPUP_DELAY = 300;
// Height of the scroll areas of a tall popup, and the step while the pointer rests on one.
constexpr int NUV_POPUP_SCROLLAREA = 16;
constexpr UINT NUV_TIMER_POPUPSCROLL = 112226;
constexpr UINT NUV_POPUPSCROLL_INTERVAL = 50;
