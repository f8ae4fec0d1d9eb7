// CControlBar: a bar docked to an edge of its frame (status bar, tool bars), laid out by the frame.
#pragma once

#include "framework/win/Wnd.h"

class CFrameWnd;

// Alignment and border styles of a control bar (the low word of its style, kept by the bar).
constexpr DWORD CBRS_BORDER_LEFT = 0x0100;
constexpr DWORD CBRS_BORDER_TOP = 0x0200;
constexpr DWORD CBRS_BORDER_RIGHT = 0x0400;
constexpr DWORD CBRS_BORDER_BOTTOM = 0x0800;
constexpr DWORD CBRS_BORDER_ANY = 0x0F00;
constexpr DWORD CBRS_ALIGN_LEFT = 0x1000;
constexpr DWORD CBRS_ALIGN_TOP = 0x2000;
constexpr DWORD CBRS_ALIGN_RIGHT = 0x4000;
constexpr DWORD CBRS_ALIGN_BOTTOM = 0x8000;
constexpr DWORD CBRS_ALIGN_ANY = 0xF000;
constexpr DWORD CBRS_LEFT = CBRS_ALIGN_LEFT | CBRS_BORDER_RIGHT;
constexpr DWORD CBRS_TOP = CBRS_ALIGN_TOP | CBRS_BORDER_BOTTOM;
constexpr DWORD CBRS_RIGHT = CBRS_ALIGN_RIGHT | CBRS_BORDER_LEFT;
constexpr DWORD CBRS_BOTTOM = CBRS_ALIGN_BOTTOM | CBRS_BORDER_TOP;

// Modes of CalcDynamicLayout.
constexpr DWORD LM_STRETCH = 0x01;     // take the whole length offered
constexpr DWORD LM_HORZ = 0x02;        // lay out horizontally
constexpr DWORD LM_MRUWIDTH = 0x04;    // use the most recent floating width
constexpr DWORD LM_HORZDOCK = 0x08;    // docked at the top or bottom
constexpr DWORD LM_VERTDOCK = 0x10;    // docked at the left or right
constexpr DWORD LM_LENGTHY = 0x20;     // the length is a height
constexpr DWORD LM_COMMIT = 0x40;      // place the bar's parts as measured

// A child of a frame that claims a strip along one edge (its alignment style); the frame lays the
// bars out in the order they joined it, each taking its strip from what the earlier ones left, and
// gives the rest to its client. Bars update their elements from the frame's command route at idle.
class CControlBar : public CWnd
{
    DECLARE_DYNAMIC(CControlBar)
public:
    // The size the bar needs along its edge (its height for top and bottom bars).
    virtual CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) = 0;
    // The size for nLength pixels along the edge in the given mode (LM_...); by default the fixed
    // layout. The frame asks with LM_HORZ | LM_HORZDOCK (top, bottom) or LM_VERTDOCK (left,
    // right), plus LM_STRETCH.
    virtual CSize CalcDynamicLayout(int nLength, DWORD dwMode);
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
