// CNUVCommandBar: a window that shows a row (or column) of controls: the base of toolbars, the menu
// bar and popup bars.
#pragma once

#include "framework/win/ControlBar.h"
#include "framework/win/Wnd.h"

#include "commandbars/NUVBarLayout.h"
#include "commandbars/NUVCommandBarsDefs.h"
#include "commandbars/NUVControls.h"
#include "commandbars/themes/NUVPaintManager.h"

class CFrameWnd;
class CNUVCommandBars;
class CNUVImageManager;
class CNUVPropExchange;

// The command-state element of a bar's control (the update walk of the bars).
using CNUVCommandBarCmdUIBase = CNUVCommandBarCmdUI;

// Reference counted (the manager holds one reference per toolbar; a popup control owns its child
// bar). Owns its controls. The window exists while the bar is shown (popups) or docked (toolbars).
// Layout here places the controls in one row (horizontal) or column; bars that wrap, hide what does
// not fit and show an expand button override CalcDynamicLayout.
class CNUVCommandBar : public CWnd
{
    DECLARE_DYNAMIC(CNUVCommandBar)
public:
    CNUVCommandBar();

    // The controls (owned).
    CNUVControls* GetControls() const { return m_pControls; }
    CNUVCommandBars* GetCommandBars() const { return m_pCommandBars; }
    // Joins a manager: the controls reach it as their host.
    virtual void SetCommandBars(CNUVCommandBars* pCommandBars);

    UINT GetBarID() const { return m_nBarID; }
    void SetBarID(UINT nID) { m_nBarID = nID; }
    const CString& GetTitle() const { return m_strTitle; }
    void SetTitle(LPCTSTR pszTitle);
    int GetPosition() const { return m_nPosition; }
    void SetPosition(int nPosition) { m_nPosition = nPosition; }
    int GetType() const { return m_nType; }
    DWORD GetFlags() const { return m_dwFlags; }
    // Flags become (flags | dwAdd) & ~dwRemove.
    void SetFlags(DWORD dwAdd, DWORD dwRemove = 0);
    BOOL IsVisible() const { return m_bVisible; }
    virtual void SetVisible(BOOL bVisible);
    BOOL IsCustomizable() const { return m_bCustomizable; }
    void SetCustomizable(BOOL b) { m_bCustomizable = b; }
    CSize GetButtonSize() const { return m_szButtonSize; }
    void SetButtonSize(CSize sz) { m_szButtonSize = sz; }
    void SetIconSize(CSize sz) { m_szIconSize = sz; }
    // The icon size: the bar's own, else from the options (large icons, popup icons), else 16 x 16.
    CSize GetIconSize() const;
    BOOL IsHorizontal() const { return m_nPosition != nuvBarLeft && m_nPosition != nuvBarRight && m_nPosition != nuvBarPopup; }
    BOOL IsFloating() const { return m_nPosition == nuvBarFloating; }
    virtual BOOL IsPopupBar() const { return FALSE; }

    CNUVPaintManager* GetPaintManager() const;
    CNUVImageManager* GetImageManager() const;
    // How the bar is drawn now.
    virtual NUV_BAR_PAINT GetPaintInfo() const;

    // The size of the bar for nLength pixels in the mode (LM_...); with LM_COMMIT the controls get
    // their rectangles.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
    // Lays the bar out again in its window and repaints.
    virtual void Relayout();
    // Repaints one control (or the bar when null) if the window exists.
    void RedrawControl(CNUVControl* pControl);

    // The update walk for this bar; repaints only when a control's look changed.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler);
    // Whether the walk leaves the bar alone (while tracking the mouse on a control).
    BOOL IsUpdateSuppressed() const { return m_pTrackingControl != nullptr; }

    // The hot control (-1: none).
    int GetSelected() const { return m_nSelected; }
    virtual void SetSelected(int nIndex, BOOL bKeyboard = FALSE);
    int GetOpenPopup() const { return m_nOpenPopup; }
    int GetTracking() const { return m_nTracking; }
    // Runs the control (or opens its popup) as a click would.
    virtual void ClickControl(CNUVControl* pControl, BOOL bKeyboard);
    // The control whose mnemonic is the key (case-insensitive), among the visible enabled ones
    // after the hot one; FALSE when none answers. One match runs it; several make the next hot.
    virtual BOOL HandleMnemonic(UINT nChar);

    // Repeat timer of a held control (NUV_TIMER_REPEAT).
    void StartRepeatTimer(CNUVControl* pControl, UINT nInterval);
    void StopRepeatTimer(CNUVControl* pControl);

    // The window the bar's commands go to: the manager's frame, or the owner given to a popup.
    virtual CWnd* GetOwnerSite() const;
    // Paints since the window was made (the bench counts repaints with it).
    int GetPaintCount() const { return m_nPaintCount; }

    // Saved properties (Type, Position, BarID, Flags, Style, Title, ...), then the controls.
    virtual void DoPropExchange(CNUVPropExchange* pPX);

    // Window classes of the bars (registered on first use).
    static LPCTSTR RegisterBarClass(LPCTSTR pszClassName, UINT nClassStyle);
    static LPCTSTR GetToolBarClass();
    static LPCTSTR GetPopupBarClass();

    UINT m_nBarID = 0;
    CString m_strTitle;
    int m_nPosition = nuvBarTop;
    int m_nType = nuvBarTypeNormal;
    DWORD m_dwFlags = 0;
    DWORD m_dwStyle = 0;
    BOOL m_bCustomizable = TRUE;
    int m_nMRUWidth = 0;
    CSize m_szIconSize;
    CSize m_szButtonSize;
    int m_nShowTextBelowIcons = 2;   // 0 no, 1 yes, 2 follow the options
    BOOL m_bAnimation = FALSE;
    int m_nDefaultButtonStyle = 0;
    BOOL m_bVisible = TRUE;
    int m_nSelected = -1;
    int m_nOpenPopup = -1;
    int m_nTracking = 0;             // 0 idle, 1 keyboard, 2 mouse
    CSize m_szSpacing;

protected:
    ~CNUVCommandBar() override;
    void OnFinalRelease() override;
    void PostNcDestroy() override {}

    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnLButtonDown(UINT nFlags, CPoint point) override;
    void OnLButtonUp(UINT nFlags, CPoint point) override;
    void OnLButtonDblClk(UINT nFlags, CPoint point) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void OnMouseMove(UINT nFlags, CPoint point) override;
    void OnMouseLeave() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnCaptureChanged(CWnd* pWnd) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;

    // Draws the bar into a DC the size of its client area.
    virtual void DrawCommandBar(CDC* pDC, const CRect& rcClient);
    // Draws the visible controls and the separators before groups.
    void DrawControls(CDC* pDC, const NUV_BAR_PAINT& bar);
    // Layout records of the controls, measured for the bar's look.
    void MeasureControls(std::vector<NUV_BAR_LAYOUT_ITEM>& arItems, const NUV_BAR_PAINT& bar);
    NUV_BAR_LAYOUT_METRICS GetLayoutMetrics(const NUV_BAR_PAINT& bar) const;
    // The request for a length and mode; bar.bHorizontal becomes the direction laid out.
    NUV_BAR_LAYOUT_REQUEST MakeLayoutRequest(int nLength, DWORD dwMode, NUV_BAR_PAINT& bar) const;
    // The controls take their places, rows and does-not-fit marks.
    void CommitLayout(const std::vector<NUV_BAR_LAYOUT_ITEM>& arItems);
    // Opens the popup of a control of this bar (menu bar and toolbar popups).
    virtual void OpenControlPopup(CNUVControl* pControl, BOOL bKeyboard);
    // The status-bar prompt of a control: its description, else its command's prompt.
    CString GetControlPrompt(CNUVControl* pControl) const;
    void ShowPrompt(CNUVControl* pControl);

    CNUVControls* m_pControls;   // one reference
    CNUVCommandBars* m_pCommandBars = nullptr;
    CNUVControl* m_pTrackingControl = nullptr;   // pressed with the mouse, captured
    CNUVControl* m_pRepeatControl = nullptr;     // has the repeat timer
    BOOL m_bTrackingMouseLeave = FALSE;
    int m_nPaintCount = 0;

    DECLARE_MESSAGE_MAP()
};
