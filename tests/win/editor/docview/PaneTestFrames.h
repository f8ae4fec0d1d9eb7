// The frames the editor view tests open documents in: an MDI child whose client is a dynamic
// splitter of up to 2 x 2 views, inside a plain MDI main frame.
#pragma once

#include "framework/win/MDIFrameWnd.h"
#include "framework/win/SplitterWnd.h"

class CPaneChildFrame : public CMDIChildWnd
{
    DECLARE_DYNCREATE(CPaneChildFrame)
public:
    BOOL OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext) override;
    CSplitterWnd m_wndSplitter;
};

class CPaneMainFrame : public CMDIFrameWnd
{
};
