/*
 * Creates the child frame's client as a splitter of up to 2 x 2 panes, each at least 25 x 25.
 */
#include "PaneTestFrames.h"

IMPLEMENT_DYNCREATE(CPaneChildFrame, CMDIChildWnd)

BOOL CPaneChildFrame::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    return m_wndSplitter.Create(this, 2, 2, CSize(25, 25), pContext);
}
