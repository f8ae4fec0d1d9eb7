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

    CNUVControlPopup* m_pControlPopup = nullptr;   // not owned
    CWnd* m_pOwner = nullptr;                      // not owned
    int m_nShortcutColumn = 0;                     // set by layout
    int m_nHoverIndex = -1;                        // the control whose submenu opens after a pause

    DECLARE_MESSAGE_MAP()
};

// Hover time before a submenu opens.
constexpr UINT NUV_TIMER_OPENPOPUP = 112223;
constexpr UINT NUV_OPENPOPUP_DELAY = 300;
