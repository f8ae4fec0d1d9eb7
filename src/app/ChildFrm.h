// CChildFrame: the frame of one document window, with its own status bar.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "commandbars/win/NUVStatusBar.h"

class CChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CChildFrame)
public:
    // The first (topmost) document window is shown maximized, so documents keep the tabbed look.
    void ActivateFrame(int nCmdShow = -1) override;
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;

    CNUVStatusBar m_wndStatusBar;
};
