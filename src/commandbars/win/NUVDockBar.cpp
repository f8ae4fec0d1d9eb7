/*
 * Lays out the toolbars docked along one frame edge and paints the strip behind them.
 * DockCommandBar and RemoveCommandBar keep m_arBars as rows split by nulls. CalcDynamicLayout
 * wraps each visible bar in a CDockedToolBar adapter and hands the rows to NUVCalcDockBarLayout.
 * It then moves only the windows whose place changed. CalcFixedLayout replays the last length
 * passed in, so the frame's fixed layout matches the last dynamic one.
 */
#include "commandbars/win/NUVDockBar.h"

#include <algorithm>

#include "commandbars/win/NUVCommandBar.h"
#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVToolBar.h"
#include "commandbars/NUVDockLayout.h"
#include "framework/win/DC.h"

IMPLEMENT_DYNAMIC(CNUVDockBar, CControlBar)

CNUVDockBar::CNUVDockBar(CNUVCommandBars* pCommandBars, int nPosition) : m_pCommandBars(pCommandBars), m_nPosition(nPosition)
{
    // The leading null is the start mark: an empty dock bar is [null], and each docked bar then
    // adds "bar, null", e.g. [null, A, null, B, null].
    m_arBars.push_back(nullptr);
}

BOOL CNUVDockBar::Create(CWnd* pParentFrame, DWORD dwStyle, UINT nID)
{
    // Only the alignment and border bits of the control-bar flags are kept in m_dwStyle; the
    // window receives just the upper 16 bits of dwStyle.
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
    // The trailing null closes the new row, so each DockCommandBar call starts a row of its own.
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
    // Example: removing B from [null, A, null, B, null] leaves the iterator on the last null, and
    // the null before it shows the row is empty, so [null, A, null] remains.
    it = m_arBars.erase(it);
    // A row left empty loses its end mark.
    if (it != m_arBars.end() && *it == nullptr && *(it - 1) == nullptr)
        m_arBars.erase(it);
}

CSize CNUVDockBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Uses m_nLastLength, which is 0 until CalcDynamicLayout has run once.
    return CalcDynamicLayout(m_nLastLength, (bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ | LM_HORZDOCK : LM_VERTDOCK));
}

namespace
{
// A docked toolbar as the row layout sees it.
class CDockedToolBar : public INUVDockedBar
{
public:
    explicit CDockedToolBar(CNUVToolBar* pBar) : m_pBar(pBar) {}
    CSize CalcBarLayout(int nLength, DWORD dwMode) override { return m_pBar->CalcDynamicLayout(nLength, dwMode); }
    BOOL CanHideControls() const override { return m_pBar->m_bShowExpandButton; }
    BOOL IsStretched() const override { return (m_pBar->m_dwStyle & NUV_CBRS_STRETCH) != 0; }
    CRect GetPreferredRect() const override { return m_pBar->m_rcDocked; }
    CNUVToolBar* GetBar() const { return m_pBar; }

private:
    CNUVToolBar* m_pBar;
};
}

CSize CNUVDockBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    m_nLastLength = nLength;
    std::vector<CDockedToolBar> arDocked;
    // The reserve keeps emplace_back from reallocating, so the pointers taken with
    // &arDocked.back() stay valid.
    arDocked.reserve(m_arBars.size());
    std::vector<INUVDockedBar*> arRows;
    for (CNUVToolBar* pBar : m_arBars)
    {
        // Nulls are always copied, so row breaks survive even when every bar in a row is hidden or
        // has no window.
        if (!pBar)
            arRows.push_back(nullptr);
        else if (pBar->m_hWnd && pBar->IsVisible())
        {
            arDocked.emplace_back(pBar);
            arRows.push_back(&arDocked.back());
        }
    }
    // The orientation comes from the dock bar's own edge, not from dwMode; only LM_STRETCH is
    // passed through from the caller.
    const DWORD dwRowMode = (IsHorizontal() ? (LM_HORZ | LM_HORZDOCK) : LM_VERTDOCK) | (dwMode & LM_STRETCH);
    std::vector<NUV_DOCK_PLACE> arPlaces;
    const CSize sz = NUVCalcDockBarLayout(arRows, nLength, dwRowMode, /*bCommit=*/TRUE, &arPlaces);
    // Move only the bars whose place changed, all at once.
    HDWP hDefer = ::BeginDeferWindowPos(static_cast<int>(arPlaces.size()));
    for (const NUV_DOCK_PLACE& place : arPlaces)
    {
        CNUVToolBar* pBar = static_cast<CDockedToolBar*>(place.pBar)->GetBar();
        CRect rcNow;
        pBar->GetWindowRect(&rcNow);
        // The places are in the dock bar's client coordinates, so the current rectangle is
        // converted before it is compared.
        ScreenToClient(&rcNow);
        if (rcNow == place.rc)
            continue;
        // While hDefer is null, each bar is moved on its own with MoveWindow.
        if (hDefer)
            hDefer = ::DeferWindowPos(hDefer, pBar->m_hWnd, nullptr, place.rc.left, place.rc.top, place.rc.Width(), place.rc.Height(),
                                      SWP_NOZORDER | SWP_NOACTIVATE);
        else
            pBar->MoveWindow(place.rc, TRUE);
    }
    if (hDefer)
        ::EndDeferWindowPos(hDefer);
    return sz;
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
    // OnPaint fills the whole client area, so the background is not erased separately.
    return TRUE;
}

void CNUVDockBar::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    // Without a manager, the global paint manager supplies the colour.
    CNUVPaintManager* pPaint = m_pCommandBars ? m_pCommandBars->GetPaintManager() : CNUVPaintManager::GetGlobal();
    dc.FillSolidRect(rc, pPaint->GetColor(NUV_COLOR_FRAME_FACE));
}
