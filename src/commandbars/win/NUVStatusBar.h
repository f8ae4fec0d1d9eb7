// CNUVStatusBar: the strip along the bottom of a frame with the message pane, the key indicators
// and the program's own panes, drawn by the bars' paint manager.
#pragma once

#include <vector>

#include "framework/win/ControlBar.h"
#include "framework/win/StatusBar.h"
#include "framework/win/Wnd.h"

#include "commandbars/NUVStatusBarLayout.h"

class CNUVCommandBars;

// One pane. Owned by its bar.
class CNUVStatusBarPane : public CCmdTarget
{
public:
    CNUVStatusBarPane() = default;
    ~CNUVStatusBarPane() override;

    UINT m_nID = 0;             // 0 for the message pane
    int m_nIndex = -1;
    CString m_strText;
    CString m_strToolTip;
    CString m_strCaption;       // name in the customization menu (the text when empty)
    CString m_strValue;         // shown right-aligned in the customization menu
    int m_nWidth = 0;           // fixed width; 0: measured from the text
    UINT m_dwStyle = 0;         // NUV_SBPS_...
    CRect m_rcMargins;
    CRect m_rcPadding = CRect(3, 1, 3, 1);
    BOOL m_bVisible = TRUE;
    BOOL m_bSeparator = TRUE;
    BOOL m_bCustomizable = TRUE;
    BOOL m_bEnabled = TRUE;
    HWND m_hWndChild = nullptr; // a window shown inside the pane
    BOOL m_bOwnChild = FALSE;   // the pane destroys it
    CRect m_rcPane;             // set by layout
    BOOL m_bCutOff = FALSE;     // did not fit (set by layout)
};

// A control bar of the frame. Owns its panes. The message pane (id 0) shows command prompts and
// "Ready"; other panes show their id's string until the command route gives them a text.
// Answers SB_GETTEXT, SB_GETTEXTLENGTH, SB_GETPARTS and SB_GETRECT like the system's status bar,
// so that tools reading status bars see the panes.
class CNUVStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CNUVStatusBar)
public:
    // A pane's update from the command route: enabled state, check (popped out) and text.
    using CStatusCmdUI = CStatusCmdUIT<CNUVStatusBar>;

    CNUVStatusBar() = default;
    ~CNUVStatusBar() override;

    // The application's style: child, visible, clipping, bottom aligned, top border.
    static constexpr DWORD kDefaultStyle = 0x56008200;
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = kDefaultStyle, UINT nID = AFX_IDW_STATUS_BAR);
    // Replaces the panes: one per id; a non-zero id's string is its text. FALSE (the remaining ids
    // skipped) when a string is missing. The first pane with id 0 has no borders and stretches.
    BOOL SetIndicators(const UINT* pIDArray, int nIDCount);
    int GetPaneCount() const { return static_cast<int>(m_arPanes.size()); }
    // -1 when no pane has the id.
    int CommandToIndex(UINT nIDFind) const;
    // Null out of range or when no pane has the id.
    CNUVStatusBarPane* GetPane(int nIndex) const;
    CNUVStatusBarPane* FindPane(UINT nID) const;
    void RemoveAll();
    // A change of the stretch bit or the width lays the bar out again; other style changes repaint.
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    // FALSE for an invalid index. The same text again changes nothing and draws nothing.
    BOOL SetPaneText(int nIndex, LPCTSTR pszText);
    CString GetPaneText(int nIndex) const;
    // Shows or hides a pane and lays the bar out.
    void SetPaneVisible(int nIndex, BOOL bVisible);
    // Panes hidden with the customization menu (right click) when allowed; the manager draws it.
    void EnableCustomization(BOOL bAllow, CNUVCommandBars* pCommandBars);

    // The bar's visibility and (with customization) the panes shown, under the profile section.
    void SaveState(LPCTSTR pszProfileName);
    void LoadState(LPCTSTR pszProfileName);

    // Lays the panes out in the client area and repaints.
    void RecalcPanes();
    // Paints since the window was made.
    int GetPaintCount() const { return m_nPaintCount; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;

    int m_nPaneSpacing = 2;
    int m_nLeftMargin = 0;
    BOOL m_bAllowCustomize = FALSE;
    CNUVCommandBars* m_pCommandBars = nullptr;   // not owned

protected:
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnRButtonUp(UINT nFlags, CPoint point) override;
    void PostNcDestroy() override {}

    // The text width of a pane in the bar's font.
    int MeasurePaneText(const CString& strText) const;
    HFONT GetBarFont() const;
    void RedrawPane(int nIndex);
    void ShowCustomizeMenu(CPoint ptScreen);

    std::vector<CNUVStatusBarPane*> m_arPanes;   // owned
    int m_nPaintCount = 0;
};
