// CMainFrame: the application's main window with its status bar and the MDI client.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "framework/win/StatusBar.h"

// The top-level multi-document frame. Owns its status bar (a child window) and receives the files
// a second instance forwards.
class CMainFrame : public CMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows "Ln %d, Col %d" in the caret-position pane.
    void ShowCaretPosition(int nRow, int nCol);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CStatusBar m_wndStatusBar;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) override;
};
