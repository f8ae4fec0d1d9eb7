// CControlBar: a bar docked to an edge of its frame (status bar, tool bars), laid out by the frame.
#pragma once

#include "framework/win/Wnd.h"

class CFrameWnd;

// Alignment styles of a control bar.
constexpr DWORD CBRS_ALIGN_TOP = 0x1000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x4000;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM;

// A child of a frame that claims a strip along one edge; the frame gives the rest to its client.
// Bars update their elements from the frame's command route at idle time.
class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    // The size the bar needs along its edge (its height for top and bottom bars).
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) = 0;
    // Updates the bar's elements through pTarget's command route.
    virtual void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) = 0;
    DWORD GetBarStyle() const { return m_dwStyle; }
    void SetBarStyle(DWORD dwStyle) { m_dwStyle = dwStyle; }
    // The frame goes first: forget it.
    void DetachFromFrame() { m_pDockSite = nullptr; }

    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    void OnDestroy() override;

protected:
    // Registers with the parent frame's layout.
    void AttachToFrame();

    DWORD m_dwStyle = CBRS_BOTTOM;
    CFrameWnd* m_pDockSite = nullptr;
};
