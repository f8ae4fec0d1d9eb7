/*
 * Connects a control bar to its frame. AttachToFrame registers the bar with a CFrameWnd parent,
 * and idle updates go through that frame or, when there is none, the parent frame. Destruction
 * unregisters the bar before the base window is torn down.
 */
#include "framework/win/ControlBar.h"

#include "framework/win/FrameWnd.h"

IMPLEMENT_DYNAMIC(CControlBar, CWnd)

void CControlBar::AttachToFrame()
{
    CWnd* pParent = GetParent();
    // When the parent is not a frame, the bar stays unregistered and m_pDockSite remains null.
    if (pParent && pParent->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
    {
        m_pDockSite = static_cast<CFrameWnd*>(pParent);
        m_pDockSite->AddControlBar(this);
    }
}

CSize CControlBar::CalcDynamicLayout(int, DWORD dwMode)
{
    return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
}

LRESULT CControlBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!IsWindowVisible())
        return 0;
    CFrameWnd* pTarget = m_pDockSite ? m_pDockSite : GetParentFrame();
    if (pTarget)
        OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

void CControlBar::OnDestroy()
{
    if (m_pDockSite)
        m_pDockSite->RemoveControlBar(this);
    m_pDockSite = nullptr;
    CWnd::OnDestroy();
}
