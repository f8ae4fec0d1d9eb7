// CNUVMenuBar: the toolbar that shows the frame's menu; its popups open below it. In a
// multi-document frame it follows the menu the MDI client is given and shows the window buttons
// of a maximized document window.
#pragma once

#include <map>

#include "commandbars/win/NUVToolBar.h"

class CNUVMenuBar : public CNUVToolBar
{
    DECLARE_DYNCREATE(CNUVMenuBar)
public:
    CNUVMenuBar();

    // Loads the menu resource into the bar's controls; FALSE when it is missing.
    virtual BOOL LoadMenuResource(UINT nMenuID);
    UINT GetResourceId() const { return m_nResourceId; }
    NUV_BAR_PAINT GetPaintInfo() const override;
    void DoPropExchange(CNUVPropExchange* pPX) override;

    // Takes the frame's menu away (kept to be put back when the frame goes) and, in a
    // multi-document frame, watches the MDI client's menu changes and windows.
    void HookFrame(CWnd* pFrame);
    // Puts the frame's own menu back and stops watching (the frame is being destroyed).
    void UnhookFrame();
    // Shows the controls of the menu the frame would show (its own menu, or a document type's):
    // converted once per menu and kept. Does nothing in customize mode or with flag 0x400.
    void SwitchMenu(HMENU hMenu);
    // Rebuilds the window buttons from the active document window now.
    void RefreshMDIButtons();
    // Runs a window command (the buttons and the system menu's commands) on the active document
    // window; FALSE when the id is none of them or there is no active window.
    BOOL ExecuteWindowCommand(UINT nID);

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;
    // The window buttons go to the right end of the bar.
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;

protected:
    ~CNUVMenuBar() override;
    void OnTimer(UINT_PTR nIDEvent) override;
    void OnDestroy() override;

    // The MDI client's messages pass here first.
    static LRESULT CALLBACK MDIClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR nID, DWORD_PTR dwRefData);
    // The resource id of a menu handle: the frame's own menu or a document type's; 0 when unknown.
    UINT FindMenuResource(HMENU hMenu) const;
    // The active document window and whether it is maximized.
    HWND GetActiveChild(BOOL* pbMaximized) const;
    void RemoveMDIButtons();
    void PostRefreshMDIButtons();

    UINT m_nResourceId = 0;
    CWnd* m_pFrame = nullptr;             // not owned
    HWND m_hWndMDIClient = nullptr;       // subclassed while hooked
    HMENU m_hMenuOriginal = nullptr;      // the frame's own menu, put back on unhook
    HMENU m_hMenuCurrent = nullptr;       // the menu the bar shows now
    std::map<HMENU, CNUVControls*> m_mapMDIMenus;   // one reference each
    // What the window buttons were built from: rebuilt when it changes.
    HWND m_hWndButtonsFor = nullptr;
    BOOL m_bButtonsMaximized = FALSE;
    DWORD m_dwButtonsStyle = 0;
    BOOL m_bButtonsBuilt = FALSE;   // the buttons match the three fields above
};

// Timer that refreshes the window buttons after an MDI change.
constexpr UINT NUV_TIMER_REFRESH_MDIBUTTONS = 12223;
