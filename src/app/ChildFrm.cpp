#include "app/ChildFrm.h"

#include "app/Resource.h"

IMPLEMENT_DYNCREATE(CChildFrame, CMDIChildWnd)

namespace
{
const UINT g_arIndicators[] = {ID_SEPARATOR, ID_INDICATOR_ROWCOL, ID_INDICATOR_CAPS, ID_INDICATOR_OVR};
// Wide enough for "Ln 1234567, Col 12345".
constexpr int kRowColPaneWidth = 130;
}

BOOL CChildFrame::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext)
{
    DragAcceptFiles(TRUE);
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(g_arIndicators, static_cast<int>(NUV_COUNTOF(g_arIndicators))))
        return FALSE;
    m_wndStatusBar.SetPaneInfo(m_wndStatusBar.CommandToIndex(ID_INDICATOR_ROWCOL), ID_INDICATOR_ROWCOL, 0, kRowColPaneWidth);
    // The dynamic splitter of up to 2 x 2 views replaces this single view once it is built.
    return CMDIChildWnd::OnCreateClient(lpcs, pContext);
}

void CChildFrame::ActivateFrame(int nCmdShow)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    const HWND hFirst = pFrame ? ::GetWindow(pFrame->m_hWndMDIClient, GW_CHILD) : nullptr;
    CMDIChildWnd::ActivateFrame(hFirst == m_hWnd ? SW_SHOWMAXIMIZED : nCmdShow);
}
