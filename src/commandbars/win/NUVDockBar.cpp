#include "commandbars/win/NUVDockBar.h"

#include <algorithm>

#include "commandbars/win/NUVCommandBar.h"
#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVToolBar.h"
#include "framework/win/DC.h"

IMPLEMENT_DYNAMIC(CNUVDockBar, CControlBar)

CNUVDockBar::CNUVDockBar(CNUVCommandBars* pCommandBars, int nPosition) : m_pCommandBars(pCommandBars), m_nPosition(nPosition)
{
    m_arBars.push_back(nullptr);
}

BOOL CNUVDockBar::Create(CWnd* pParentFrame, DWORD dwStyle, UINT nID)
{
    m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
    const RECT rc = {0, 0, 0, 0};
    if (!CreateEx(0, CNUVCommandBar::RegisterBarClass("NUVDockBar", CS_DBLCLKS), nullptr, (dwStyle & 0xFFFF0000u), rc, pParentFrame, nID))
        return FALSE;
    AttachToFrame();
    return TRUE;
}

BOOL CNUVDockBar::HasBar(const CNUVToolBar* pBar) const
{
    return std::find(m_arBars.begin(), m_arBars.end(), pBar) != m_arBars.end();
}

int CNUVDockBar::GetDockedCount() const
{
    return static_cast<int>(std::count_if(m_arBars.begin(), m_arBars.end(), [](const CNUVToolBar* p) { return p != nullptr; }));
}

void CNUVDockBar::DockCommandBar(CNUVToolBar* pBar)
{
    if (!pBar || HasBar(pBar))
        return;
    m_arBars.push_back(pBar);
    m_arBars.push_back(nullptr);
    if (pBar->m_hWnd && ::GetParent(pBar->m_hWnd) != m_hWnd)
        ::SetParent(pBar->m_hWnd, m_hWnd);
    pBar->SetPosition(m_nPosition);
}

void CNUVDockBar::RemoveCommandBar(CNUVToolBar* pBar)
{
    auto it = std::find(m_arBars.begin(), m_arBars.end(), pBar);
    if (it == m_arBars.end())
        return;
    it = m_arBars.erase(it);
    // A row left empty loses its end mark.
    if (it != m_arBars.end() && *it == nullptr && *(it - 1) == nullptr)
        m_arBars.erase(it);
}

CSize CNUVDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    return CalcDynamicLayout(m_nLastLength, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

CSize CNUVDockBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    m_nLastLength = nLength;
    const BOOL bHorizontal = IsHorizontal();
    int nOffset = 0;
    int nRowThickness = 0;
    int nPos = 0;
    for (size_t i = 1; i < m_arBars.size(); i++)
    {
        CNUVToolBar* pBar = m_arBars[i];
        if (!pBar)
        {
            nOffset += nRowThickness;
            nRowThickness = 0;
            nPos = 0;
            continue;
        }
        if (!pBar->m_hWnd || !pBar->IsVisible())
            continue;
        const CSize sz = pBar->CalcDynamicLayout(nLength, bHorizontal ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK);
        const CRect rc = bHorizontal ? CRect(CPoint(nPos, nOffset), sz) : CRect(CPoint(nOffset, nPos), sz);
        nPos += bHorizontal ? sz.cx : sz.cy;
        nRowThickness = std::max(nRowThickness, static_cast<int>(bHorizontal ? sz.cy : sz.cx));
        CRect rcNow;
        pBar->GetWindowRect(&rcNow);
        ScreenToClient(&rcNow);
        if (rcNow != rc)
            pBar->MoveWindow(rc, TRUE);
    }
    const int nThickness = nOffset + nRowThickness;
    if (dwMode & LM_HORZDOCK || (!(dwMode & LM_VERTDOCK) && bHorizontal))
        return CSize((dwMode & LM_STRETCH) ? nLength : 0, nThickness);
    return CSize(nThickness, (dwMode & LM_STRETCH) ? nLength : 0);
}

void CNUVDockBar::OnUpdateCmdUI(CFrameWnd*, BOOL)
{
    // The docked toolbars are child windows: they update themselves.
}

void CNUVDockBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
}

BOOL CNUVDockBar::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CNUVDockBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CNUVPaintManager* pPaint = m_pCommandBars ? m_pCommandBars->GetPaintManager() : CNUVPaintManager::GetGlobal();
    dc.FillSolidRect(rc, pPaint->GetColor(NUV_COLOR_FRAME_FACE));
}
