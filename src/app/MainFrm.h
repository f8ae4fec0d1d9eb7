// CMainFrame: the application's main window with its menu bar, toolbar, status bar and the MDI
// client.
#pragma once

#include "commandbars/win/NUVCommandBarsSite.h"
#include "commandbars/win/NUVStatusBar.h"
#include "tabclient/win/NUVTabClientWnd.h"

// The top-level multi-document frame. Owns its status bar (a child window), the tab client over
// its MDI client and, through its base, the command bars; receives the files a second instance
// forwards.
class CMainFrame : public CNUVMDIFrameWnd
{
    DECLARE_DYNAMIC(CMainFrame)
public:
    CMainFrame();
    ~CMainFrame() override;

    // Shows "Ln %d, Col %d" in the caret-position pane.
    void ShowCaretPosition(int nRow, int nCol);

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // Print preview hides the bars and the tabs and brings them back after.
    void OnSetPreviewMode(BOOL bPreview) override;

    CNUVTabClientWnd m_wndTabClient;   // a tab for every document window
    CNUVStatusBar m_wndStatusBar;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct) override;
    void OnClose() override;
    BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // Every open editor document checks whether another program changed its file.
    void CheckFilesChangedOutside();

    BOOL m_bCheckPosted = FALSE;   // a check waits in the queue
};
