/*
 * Implements a status bar on top of the common status control. SetIndicators builds a pane list
 * from command ids and measures each indicator's string resource in the bar's font. UpdateParts
 * turns the pane widths into right edges and sends them to the control, together with every pane's
 * text. The pane list holds the real state, and ApplyPaneText and UpdateParts copy it to the
 * control only once a window exists, so panes can be set up before Create. Menu prompts arrive as
 * WM_SETMESSAGESTRING and go into the separator pane, while OnUpdateCmdUI lets the command route
 * enable, check or retitle each indicator pane through CStatusCmdUI.
 */
#include "framework/win/StatusBar.h"

#include <algorithm>

#include "framework/win/DC.h"
#include "framework/win/FrameWnd.h"

IMPLEMENT_DYNAMIC(CStatusBar, CControlBar)

BEGIN_MESSAGE_MAP(CStatusBar, CControlBar)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
END_MESSAGE_MAP()

LRESULT CStatusBar::OnSetMessageString(WPARAM, LPARAM lParam)
{
    // The message pane is the first pane whose id is ID_SEPARATOR; if there is none, prompt
    // strings are dropped.
    const int nIndex = CommandToIndex(ID_SEPARATOR);
    if (nIndex >= 0)
        SetPaneText(nIndex, reinterpret_cast<LPCTSTR>(lParam));
    return 0;
}

namespace
{
constexpr int kPaneGap = 8;   // pixels around a pane's text
}

BOOL CStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Only the alignment and border bits are kept as bar style, and a bar with neither top nor
    // bottom alignment becomes a bottom bar; all other bits pass on to the window style below.
    m_dwStyle = dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM | CBRS_BORDER_ANY);
    if (!(m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)))
        m_dwStyle |= CBRS_ALIGN_BOTTOM;
    // The control is told not to size or place itself, since its rectangle is set from outside; it
    // gets a size grip only when it sits at the bottom.
    const DWORD dwWindowStyle = (dwStyle & ~(CBRS_ALIGN_ANY | CBRS_BORDER_ANY)) | WS_CHILD | CCS_NOPARENTALIGN |
                                CCS_NORESIZE | CCS_NODIVIDER | ((m_dwStyle & CBRS_ALIGN_BOTTOM) ? SBARS_SIZEGRIP : 0);
    // An empty rectangle is enough at creation, because OnSize recomputes the parts once the bar
    // gets a real size.
    const RECT rc = {0, 0, 0, 0};
    if (!CreateEx(0, STATUSCLASSNAMEA, nullptr, dwWindowStyle, rc, pParentWnd, nID))
        return FALSE;
    SetFont(static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    AttachToFrame();
    return TRUE;
}

BOOL CStatusBar::SetIndicators(const UINT* pIDArray, int nIDCount)
{
    // Replaces any previous panes. The bar's font is selected into a client DC so that measured
    // widths match the text the control draws.
    m_arPanes.RemoveAll();
    CClientDC dc(this);
    const HGDIOBJ hOldFont = dc.SelectObject(reinterpret_cast<HGDIOBJ>(GetFont()));
    BOOL bOk = TRUE;
    for (int i = 0; i < nIDCount; i++)
    {
        Pane pane;
        pane.nID = pIDArray[i];
        // A separator pane stretches and has no border; its width of 1 plays no part in layout,
        // because UpdateParts gives stretch panes whatever width is left over.
        if (pane.nID == ID_SEPARATOR)
        {
            pane.nStyle = SBPS_STRETCH | SBPS_NOBORDERS;
            pane.cxText = 1;
        }
        else
        {
            CString strText;
            // A missing string resource still adds the pane, with empty text and width 0, but
            // makes the whole call return FALSE.
            if (!strText.LoadString(pane.nID))
                bOk = FALSE;
            pane.cxText = dc.GetTextExtent(strText, strText.GetLength()).cx;
            pane.strText = strText;
        }
        m_arPanes.Add(pane);
    }
    dc.SelectObject(hOldFont);
    UpdateParts();
    return bOk;
}

int CStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (int i = 0; i < m_arPanes.GetSize(); i++)
    {
        if (m_arPanes[i].nID == nIDFind)
            return i;
    }
    return -1;
}

UINT CStatusBar::GetItemID(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_arPanes.GetSize() ? m_arPanes[nIndex].nID : 0;
}

void CStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    if (nIndex < 0 || nIndex >= m_arPanes.GetSize())
        return;
    Pane& pane = m_arPanes.ElementAt(nIndex);
    // A different style or width triggers a full relayout through UpdateParts, which also resends
    // every pane's text.
    const BOOL bChanged = pane.nStyle != nStyle || pane.cxText != cxWidth;
    const BOOL bDisabledChanged = (pane.nStyle ^ nStyle) & SBPS_DISABLED;
    pane.nID = nID;
    pane.nStyle = nStyle;
    pane.cxText = cxWidth;
    if (bChanged)
        UpdateParts();
    else if (bDisabledChanged)
        ApplyPaneText(nIndex);
}

void CStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    if (nIndex < 0 || nIndex >= m_arPanes.GetSize())
    {
        // An out-of-range index reports all zeros instead of failing.
        nID = 0;
        nStyle = 0;
        cxWidth = 0;
        return;
    }
    const Pane& pane = m_arPanes[nIndex];
    nID = pane.nID;
    nStyle = pane.nStyle;
    cxWidth = pane.cxText;
}

BOOL CStatusBar::SetPaneText(int nIndex, LPCTSTR pszNewText, BOOL)
{
    if (nIndex < 0 || nIndex >= m_arPanes.GetSize())
        return FALSE;
    // The same text again is not drawn again.
    if (m_arPanes[nIndex].strText == CString(pszNewText))
        return TRUE;
    // The text is stored before it is sent, so a later UpdateParts resends it and text set before
    // Create is not lost.
    m_arPanes.ElementAt(nIndex).strText = pszNewText;
    ApplyPaneText(nIndex);
    return TRUE;
}

CString CStatusBar::GetPaneText(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_arPanes.GetSize() ? m_arPanes[nIndex].strText : CString();
}

void CStatusBar::GetItemRect(int nIndex, NUV_RECT* pRect) const
{
    SendMessage(SB_GETRECT, static_cast<WPARAM>(nIndex), reinterpret_cast<LPARAM>(AsRECT(pRect)));
}

void CStatusBar::ApplyPaneText(int nIndex)
{
    // Before Create there is no control; the text waits in m_arPanes until UpdateParts runs.
    if (!m_hWnd)
        return;
    const Pane& pane = m_arPanes[nIndex];
    UINT nType = 0;
    if (pane.nStyle & SBPS_NOBORDERS)
        nType |= SBT_NOBORDERS;
    if (pane.nStyle & SBPS_POPOUT)
        nType |= SBT_POPOUT;
    // A disabled pane keeps its stored text but shows an empty string, so enabling it again brings
    // the old text back.
    const LPCTSTR pszText = (pane.nStyle & SBPS_DISABLED) ? "" : pane.strText.GetString();
    // The drawing-type flags are ORed into wParam next to the pane index, as SB_SETTEXT expects.
    SendMessage(SB_SETTEXTA, static_cast<WPARAM>(nIndex) | nType, reinterpret_cast<LPARAM>(pszText));
}

void CStatusBar::UpdateParts()
{
    if (!m_hWnd || m_arPanes.IsEmpty())
        return;
    CRect rc;
    GetClientRect(&rc);
    // When the control has a size grip, a width equal to the vertical scroll bar's width is kept
    // free of stretch panes.
    const int nGrip = (GetStyle() & SBARS_SIZEGRIP) ? ::GetSystemMetrics(SM_CXVSCROLL) : 0;
    int nFixed = 0;
    for (const Pane& pane : m_arPanes)
    {
        if (!(pane.nStyle & SBPS_STRETCH))
            nFixed += pane.cxText + kPaneGap;
    }
    // Example: client width 600, no grip, panes [separator, 40, 30] give nFixed = 48 + 38 = 86 and
    // nStretch = 514, so the right edges are 514, 562 and 600, and the last becomes -1. The value
    // is clamped at 0 when the fixed panes are wider than the bar.
    const int nStretch = std::max(0, rc.Width() - nGrip - nFixed);
    std::vector<int> arRight;
    int x = 0;
    for (const Pane& pane : m_arPanes)
    {
        x += (pane.nStyle & SBPS_STRETCH) ? nStretch : pane.cxText + kPaneGap;
        arRight.push_back(x);
    }
    arRight.back() = -1;   // the last pane reaches the edge
    SendMessage(SB_SETPARTS, arRight.size(), reinterpret_cast<LPARAM>(arRight.data()));
    // Every pane's text and type flags are sent again after the parts change.
    for (int i = 0; i < m_arPanes.GetSize(); i++)
        ApplyPaneText(i);
}

CSize CStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    CClientDC dc(this);
    const HGDIOBJ hOldFont = dc.SelectObject(reinterpret_cast<HGDIOBJ>(GetFont()));
    // The height is the font's line height plus a margin; the width is a fixed value, not a
    // measured one.
    TEXTMETRICA tm = {};
    dc.GetTextMetrics(&tm);
    dc.SelectObject(hOldFont);
    return CSize(32767, tm.tmHeight + 8);
}

void CStatusBar::OnSize(UINT nType, int cx, int cy)
{
    // Default lets the control handle the resize itself before the parts are recomputed for the
    // new width.
    Default();
    UpdateParts();
}

void CStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // Panes without an update handler keep the text they were given.
    for (int i = 0; i < m_arPanes.GetSize(); i++)
    {
        const UINT nID = m_arPanes[i].nID;
        // The message pane is skipped; its text changes only through WM_SETMESSAGESTRING and
        // SetPaneText.
        if (nID == ID_SEPARATOR)
            continue;
        CStatusCmdUI state(this, i, nID);
        // Each pane gets a fresh CStatusCmdUI bound to its index, whose Enable, SetCheck and
        // SetText write back through GetPaneInfo, SetPaneInfo and SetPaneText.
        state.DoUpdate(pTarget, FALSE);
    }
}
