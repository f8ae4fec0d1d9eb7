// CChildFrame: the frame of one document window, with its own status bar.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "commandbars/win/NUVStatusBar.h"
#include "framework/win/SplitterWnd.h"

class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    // The first (topmost) document window is shown maximized, so documents keep the tabbed look.
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    CSplitterWnd m_wndSplitter;   // up to 2 x 2 views of the document
    CNUVStatusBar m_wndStatusBar;
};
