// CStatusBar: the frame's status line, with a stretching message pane and fixed indicator panes.
#pragma once

#include "framework/win/WinHeaders.h"

#include "framework/base/CmdUI.h"
#include "framework/base/Collections.h"
#include "framework/win/ControlBar.h"

constexpr UINT SBPS_NORMAL = 0x0000;
constexpr UINT SBPS_NOBORDERS = SBT_NOBORDERS;
constexpr UINT SBPS_POPOUT = SBT_POPOUT;
constexpr UINT SBPS_DISABLED = 0x04000000;
constexpr UINT SBPS_STRETCH = 0x08000000;

// The command update of one pane of a status bar: Enable sets or clears SBPS_DISABLED, SetCheck
// SBPS_POPOUT, SetText gives the pane the text when it differs. TBar is any status bar with
// GetPaneInfo, SetPaneInfo, GetPaneText and SetPaneText by pane index.
template <class TBar>
class CStatusCmdUIT : public CCmdUI
{
public:
    CStatusCmdUIT(TBar* pBar, int nIndex, UINT nID) : CCmdUI(nID), m_pBar(pBar) { m_nIndex = static_cast<UINT>(nIndex); }

    void Enable(BOOL bOn) override
    {
        CCmdUI::Enable(bOn);
        SetStyleBit(SBPS_DISABLED, !bOn);
    }
    void SetCheck(int nCheck) override
    {
        CCmdUI::SetCheck(nCheck);
        SetStyleBit(SBPS_POPOUT, nCheck != 0);
    }
    void SetText(LPCTSTR pszText) override
    {
        CCmdUI::SetText(pszText);
        if (m_pBar->GetPaneText(static_cast<int>(m_nIndex)) != CString(pszText ? pszText : ""))
            m_pBar->SetPaneText(static_cast<int>(m_nIndex), pszText);
    }

private:
    void SetStyleBit(UINT nBit, bool bSet)
    {
        UINT nID = 0;
        UINT nStyle = 0;
        int cx = 0;
        m_pBar->GetPaneInfo(static_cast<int>(m_nIndex), nID, nStyle, cx);
        const UINT nNewStyle = bSet ? (nStyle | nBit) : (nStyle & ~nBit);
        if (nNewStyle != nStyle)
            m_pBar->SetPaneInfo(static_cast<int>(m_nIndex), nID, nNewStyle, cx);
    }

    TBar* m_pBar;
};

// Panes are given by command ids: 0 is the message pane (it stretches), others show the string
// resource of their id as the widest text they need, and update their text through the frame's
// command route (a disabled pane shows no text).
class CStatusBar : public CControlBar
{
    DECLARE_DYNAMIC(CStatusBar)
public:
    using CStatusCmdUI = CStatusCmdUIT<CStatusBar>;

    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_BOTTOM, UINT nID = AFX_IDW_STATUS_BAR);
    BOOL SetIndicators(const UINT* pIDArray, int nIDCount);
    int GetCount() const { return m_arPanes.GetSize(); }
    int CommandToIndex(UINT nIDFind) const;
    UINT GetItemID(int nIndex) const;
    void SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth);
    void GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const;
    BOOL SetPaneText(int nIndex, LPCTSTR pszNewText, BOOL bUpdate = TRUE);
    CString GetPaneText(int nIndex) const;
    void GetItemRect(int nIndex, NUV_RECT* pRect) const;

    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler) override;
    void OnSize(UINT nType, int cx, int cy) override;

protected:
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    struct Pane
    {
        UINT nID = 0;
        UINT nStyle = 0;
        int cxText = 0;   // width of the text area in pixels
        CString strText;
    };
    // Sends the pane edges and texts to the control.
    void UpdateParts();
    void ApplyPaneText(int nIndex);

    CArray<Pane> m_arPanes;
};
