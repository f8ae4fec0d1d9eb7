// CNUVDockBar: the strip along one edge of a frame that holds docked toolbars in rows.
#pragma once

#include <vector>

#include "framework/win/ControlBar.h"

class CNUVCommandBars;
class CNUVToolBar;

// A child of the frame laid out like any control bar. Keeps its toolbars in m_arBars, where a null
// ends a row: the list starts with a null and every row is followed by one. Rows are stacked away
// from the edge; in a row the toolbars follow each other at their own sizes.
class CNUVDockBar : public CControlBar
{
    DECLARE_DYNAMIC(CNUVDockBar)
public:
    CNUVDockBar(CNUVCommandBars* pCommandBars, int nPosition);

    BOOL Create(CWnd* pParentFrame, DWORD dwStyle, UINT nID);
    int GetPosition() const { return m_nPosition; }
    BOOL IsHorizontal() const { return m_nPosition == 0 || m_nPosition == 1; }
    // Adds the toolbar as a new last row (its window becomes a child of the dock bar).
    void DockCommandBar(CNUVToolBar* pBar);
    // Removes the toolbar's entry; a row left empty goes.
    void RemoveCommandBar(CNUVToolBar* pBar);
    BOOL HasBar(const CNUVToolBar* pBar) const;
    int GetDockedCount() const;
    const std::vector<CNUVToolBar*>& GetBars() const { return m_arBars; }

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;

protected:
    void OnPaint() override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void PostNcDestroy() override {}

    CNUVCommandBars* m_pCommandBars;   // not owned
    int m_nPosition;
    std::vector<CNUVToolBar*> m_arBars;   // not owned (the manager holds the bars)
    int m_nLastLength = 0;
};
