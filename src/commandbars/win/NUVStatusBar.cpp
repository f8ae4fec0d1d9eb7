/*
 * Draws a frame's status bar as a vector of reference-counted panes and answers the system
 * status-bar queries from the pane rectangles. SetIndicators builds the panes. RecalcPanes
 * measures them, passes NUV_STATUSPANE_LAYOUT entries to NUVCalcStatusBarLayout, and stores the
 * resulting rectangles back on the panes and their child windows. OnPaint and RedrawPane draw only
 * from those stored rectangles, so any change to width, stretch or visibility must go through
 * RecalcPanes before it shows. The right-click menu toggles pane visibility, and
 * SaveState/LoadState keep that choice in the application profile.
 */
#include "commandbars/win/NUVStatusBar.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commandbars/themes/NUVPaintManager.h"
#include "commandbars/win/NUVCommandBar.h"
#include "commandbars/win/NUVCommandBars.h"
#include "common/win/NUVDrawScopes.h"
#include "framework/win/DC.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CNUVStatusBar, CControlBar)

namespace
{
constexpr UINT kIdsCustomizeStatusBar = 9186;
constexpr int kGripperWidth = 12;
constexpr int kTopBorder = 2;
constexpr int kPaneHeightPadding = 6;
// OnPaint and SetPaneInfo test the NUV_ bits on styles that the command update wrote with the
// framework's values, so the two sets must match.
static_assert(NUV_SBPS_POPOUT == SBPS_POPOUT && NUV_SBPS_DISABLED == SBPS_DISABLED,
              "the pane update sets the framework's style bits");
}

CNUVStatusBarPane::~CNUVStatusBarPane()
{
    // Destroys the child only when the pane owns it and the handle still names a window.
    if (m_bOwnChild && m_hWndChild && ::IsWindow(m_hWndChild))
        ::DestroyWindow(m_hWndChild);
}

CNUVStatusBar::~CNUVStatusBar()
{
    RemoveAll();
}

BOOL CNUVStatusBar::Create(CWnd* pParentWnd, DWORD dwStyle, UINT nID)
{
    // Only the bar's alignment and border bits are kept as bar style. When neither top nor bottom
    // is given, the bar is bottom-aligned.
    m_dwStyle = dwStyle & (CBRS_ALIGN_ANY | CBRS_BORDER_ANY);
    if (!(m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM)))
        m_dwStyle |= CBRS_ALIGN_BOTTOM;
    const RECT rc = {0, 0, 0, 0};
    // The window gets only the high-word style bits plus WS_CHILD. The low word holds the bar's
    // own bits.
    const DWORD dwWindowStyle = (dwStyle & 0xFFFF0000u) | WS_CHILD;
    // The window starts empty, and the frame's layout sizes it through CalcFixedLayout.
    if (!CreateEx(0, CNUVCommandBar::RegisterBarClass("NUVStatusBar", 0), nullptr, dwWindowStyle, rc, pParentWnd, nID))
        return FALSE;
    AttachToFrame();
    return TRUE;
}

HFONT CNUVStatusBar::GetBarFont() const
{
    // Uses the command bars' paint manager when the bar is linked to one, else the global one. If
    // it has no regular font, the stock GUI font is used.
    CNUVPaintManager* pPaint = m_pCommandBars ? m_pCommandBars->GetPaintManager() : CNUVPaintManager::GetGlobal();
    const HFONT hFont = pPaint ? static_cast<HFONT>(pPaint->m_fontRegular.m_hObject) : nullptr;
    return hFont ? hFont : static_cast<HFONT>(::GetStockObject(DEFAULT_GUI_FONT));
}

int CNUVStatusBar::MeasurePaneText(const CString& strText) const
{
    const HDC hDC = ::GetDC(m_hWnd);
    // The old font is put back before the DC is released.
    const HGDIOBJ hOld = ::SelectObject(hDC, GetBarFont());
    SIZE sz = {0, 0};
    ::GetTextExtentPoint32A(hDC, strText.GetString(), strText.GetLength(), &sz);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    return static_cast<int>(sz.cx);
}

void CNUVStatusBar::RemoveAll()
{
    for (CNUVStatusBarPane* pPane : m_arPanes)
        pPane->InternalRelease();
    m_arPanes.clear();
}

BOOL CNUVStatusBar::SetIndicators(const UINT* pIDArray, int nIDCount)
{
    RemoveAll();
    BOOL bOk = TRUE;
    BOOL bMessagePane = FALSE;
    // A null array creates no panes.
    for (int i = 0; i < nIDCount && pIDArray; i++)
    {
        auto* pPane = new CNUVStatusBarPane;
        pPane->m_nID = pIDArray[i];
        pPane->m_nIndex = i;
        // A missing string stops the loop, and the panes made before it are kept. For example, ids
        // {0, A, missing, B} leave two panes and return FALSE.
        if (pPane->m_nID != 0 && !pPane->m_strText.LoadString(pPane->m_nID))
        {
            pPane->InternalRelease();
            bOk = FALSE;
            break;
        }
        // Only the first id-0 pane becomes the message pane. Any later id-0 pane keeps style 0,
        // and CommandToIndex(0) finds the first.
        if (pPane->m_nID == 0 && !bMessagePane)
        {
            pPane->m_dwStyle = NUV_SBPS_NOBORDERS | NUV_SBPS_STRETCH;
            bMessagePane = TRUE;
        }
        m_arPanes.push_back(pPane);
    }
    // Layout runs even after a failure, so the panes kept are placed.
    RecalcPanes();
    return bOk;
}

int CNUVStatusBar::CommandToIndex(UINT nIDFind) const
{
    for (size_t i = 0; i < m_arPanes.size(); i++)
    {
        if (m_arPanes[i]->m_nID == nIDFind)
            return static_cast<int>(i);
    }
    return -1;
}

CNUVStatusBarPane* CNUVStatusBar::GetPane(int nIndex) const
{
    // Handles the -1 from CommandToIndex as well as any other index out of range.
    return nIndex >= 0 && nIndex < GetPaneCount() ? m_arPanes[static_cast<size_t>(nIndex)] : nullptr;
}

CNUVStatusBarPane* CNUVStatusBar::FindPane(UINT nID) const
{
    return GetPane(CommandToIndex(nID));
}

void CNUVStatusBar::SetPaneInfo(int nIndex, UINT nID, UINT nStyle, int cxWidth)
{
    CNUVStatusBarPane* pPane = GetPane(nIndex);
    if (!pPane)
        return;
    // The XOR isolates a change of the stretch bit: going from NOBORDERS|STRETCH to NOBORDERS
    // relayouts, while adding POPOUT only repaints the pane.
    const BOOL bRelayout = ((pPane->m_dwStyle ^ nStyle) & NUV_SBPS_STRETCH) || pPane->m_nWidth != cxWidth;
    const BOOL bRepaint = pPane->m_dwStyle != nStyle;
    pPane->m_nID = nID;
    pPane->m_dwStyle = nStyle;
    pPane->m_nWidth = cxWidth;
    // The enabled flag follows the DISABLED bit on every call.
    pPane->m_bEnabled = !(nStyle & NUV_SBPS_DISABLED);
    if (bRelayout)
        RecalcPanes();
    else if (bRepaint)
        RedrawPane(nIndex);
}

void CNUVStatusBar::GetPaneInfo(int nIndex, UINT& nID, UINT& nStyle, int& cxWidth) const
{
    const CNUVStatusBarPane* pPane = GetPane(nIndex);
    nID = pPane ? pPane->m_nID : 0;
    nStyle = pPane ? pPane->m_dwStyle : 0;
    cxWidth = pPane ? pPane->m_nWidth : 0;
}

BOOL CNUVStatusBar::SetPaneText(int nIndex, LPCTSTR pszText)
{
    CNUVStatusBarPane* pPane = GetPane(nIndex);
    if (!pPane)
        return FALSE;
    // A null text is stored as empty.
    const CString strText = pszText ? pszText : "";
    if (pPane->m_strText == strText)
        return TRUE;
    pPane->m_strText = strText;
    // A pane measured from its text changes its width with it.
    if (pPane->m_nWidth == 0 && !(pPane->m_dwStyle & NUV_SBPS_STRETCH))
        RecalcPanes();
    else
        RedrawPane(nIndex);
    return TRUE;
}

CString CNUVStatusBar::GetPaneText(int nIndex) const
{
    const CNUVStatusBarPane* pPane = GetPane(nIndex);
    return pPane ? pPane->m_strText : CString();
}

void CNUVStatusBar::SetPaneVisible(int nIndex, BOOL bVisible)
{
    CNUVStatusBarPane* pPane = GetPane(nIndex);
    if (!pPane || pPane->m_bVisible == bVisible)
        return;
    pPane->m_bVisible = bVisible;
    RecalcPanes();
}

void CNUVStatusBar::EnableCustomization(BOOL bAllow, CNUVCommandBars* pCommandBars)
{
    m_bAllowCustomize = bAllow;
    m_pCommandBars = pCommandBars;
}

void CNUVStatusBar::RecalcPanes()
{
    if (!m_hWnd)
        return;
    CRect rcBar;
    GetClientRect(&rcBar);
    rcBar.top += kTopBorder;
    // The gripper's width is reserved only on a bottom-aligned bar, matching where OnPaint draws
    // it.
    if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        rcBar.right -= kGripperWidth;
    std::vector<NUV_STATUSPANE_LAYOUT> arLayout;
    for (CNUVStatusBarPane* pPane : m_arPanes)
    {
        NUV_STATUSPANE_LAYOUT layout;
        // A fixed width is used as is. Otherwise the text width plus the left and right padding is
        // used: text measuring 40 with the default padding of 3 and 3 gives 46, and empty text
        // gives 6.
        layout.nWidth = pPane->m_nWidth > 0 ? pPane->m_nWidth
                                            : (pPane->m_strText.IsEmpty() ? 0 : MeasurePaneText(pPane->m_strText)) +
                                                  static_cast<int>(pPane->m_rcPadding.left + pPane->m_rcPadding.right);
        // A stretching pane passes width 0 whatever its text or fixed width.
        if (pPane->m_dwStyle & NUV_SBPS_STRETCH)
            layout.nWidth = 0;
        layout.nStyle = pPane->m_dwStyle;
        layout.bVisible = pPane->m_bVisible;
        layout.bSeparator = pPane->m_bSeparator;
        layout.rcMargins = pPane->m_rcMargins;
        arLayout.push_back(layout);
    }
    NUVCalcStatusBarLayout(arLayout, rcBar, m_nLeftMargin, m_nPaneSpacing);
    for (size_t i = 0; i < m_arPanes.size(); i++)
    {
        CNUVStatusBarPane* pPane = m_arPanes[i];
        pPane->m_rcPane = arLayout[i].rcPane;
        pPane->m_bCutOff = arLayout[i].bCutOff;
        // Indexes are renumbered to match the vector order after any change.
        pPane->m_nIndex = static_cast<int>(i);
        if (pPane->m_hWndChild && ::IsWindow(pPane->m_hWndChild))
        {
            CRect rcChild = pPane->m_rcPane;
            // The child window sits inside the pane's padding. It is hidden when the pane got no
            // room or is hidden itself.
            rcChild.DeflateRect(pPane->m_rcPadding.left, pPane->m_rcPadding.top, pPane->m_rcPadding.right, pPane->m_rcPadding.bottom);
            ::SetWindowPos(pPane->m_hWndChild, nullptr, rcChild.left, rcChild.top, rcChild.Width(), rcChild.Height(),
                           SWP_NOZORDER | SWP_NOACTIVATE | (rcChild.IsRectEmpty() || !pPane->m_bVisible ? SWP_HIDEWINDOW : SWP_SHOWWINDOW));
        }
    }
    // No background erase; OnPaint fills the whole client area.
    Invalidate(FALSE);
}

void CNUVStatusBar::RedrawPane(int nIndex)
{
    const CNUVStatusBarPane* pPane = GetPane(nIndex);
    // A hidden or unplaced pane has an empty rectangle and is not invalidated.
    if (!m_hWnd || !pPane || pPane->m_rcPane.IsRectEmpty())
        return;
    InvalidateRect(&pPane->m_rcPane, FALSE);
}

CSize CNUVStatusBar::CalcFixedLayout(BOOL, BOOL)
{
    const HDC hDC = ::GetDC(m_hWnd);
    const HGDIOBJ hOld = ::SelectObject(hDC, GetBarFont());
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hDC, &tm);
    ::SelectObject(hDC, hOld);
    ::ReleaseDC(m_hWnd, hDC);
    // The height is the font height plus padding and top border, e.g. tmHeight 13 gives 21. The
    // width is NUV_MAX_STATUSBAR_LENGTH whatever the panes.
    return CSize(NUV_MAX_STATUSBAR_LENGTH, tm.tmHeight + kPaneHeightPadding + kTopBorder);
}

void CNUVStatusBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL)
{
    // Panes without an update handler keep their text.
    for (int i = 0; i < GetPaneCount(); i++)
    {
        const UINT nID = m_arPanes[static_cast<size_t>(i)]->m_nID;
        // The message pane gets its text from WM_SETMESSAGESTRING, not from the command route.
        if (nID == 0)
            continue;
        CStatusCmdUI state(this, i, nID);
        // FALSE keeps panes without a handler enabled.
        state.DoUpdate(pTarget, FALSE);
    }
}

void CNUVStatusBar::OnSize(UINT nType, int cx, int cy)
{
    CControlBar::OnSize(nType, cx, cy);
    RecalcPanes();
}

BOOL CNUVStatusBar::OnEraseBkgnd(CDC*)
{
    // Returning TRUE skips the erase, since the paint fills everything into a buffer.
    return TRUE;
}

void CNUVStatusBar::OnPaint()
{
    CPaintDC dc(this);
    m_nPaintCount++;
    CRect rcClient;
    GetClientRect(&rcClient);
    CNUVBufferDC buffer(dc.m_hDC, rcClient);
    CNUVPaintManager* pPaint = m_pCommandBars ? m_pCommandBars->GetPaintManager() : CNUVPaintManager::GetGlobal();
    // The background is filled first, then each placed and visible pane, then the gripper on top.
    pPaint->FillStatusBar(&buffer, rcClient);
    for (const CNUVStatusBarPane* pPane : m_arPanes)
    {
        if (!pPane->m_bVisible || pPane->m_rcPane.IsRectEmpty())
            continue;
        // A pane is drawn enabled only when its flag is set and its style lacks DISABLED.
        pPaint->DrawStatusBarPane(&buffer, pPane->m_rcPane, pPane->m_strText, !(pPane->m_dwStyle & NUV_SBPS_NOBORDERS),
                                  (pPane->m_dwStyle & NUV_SBPS_POPOUT) != 0, pPane->m_bEnabled && !(pPane->m_dwStyle & NUV_SBPS_DISABLED));
    }
    if (m_dwStyle & CBRS_ALIGN_BOTTOM)
        pPaint->DrawStatusBarGripper(&buffer, CRect(rcClient.right - kGripperWidth, rcClient.top, rcClient.right, rcClient.bottom));
}

BOOL CNUVStatusBar::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    switch (message)
    {
    case WM_SETMESSAGESTRING:
    {
        // The frame's prompt (or "Ready") for the message pane.
        const int nIndex = CommandToIndex(0);
        // Without a message pane the prompt is dropped, but the message still counts as handled.
        if (nIndex >= 0)
            SetPaneText(nIndex, lParam ? reinterpret_cast<LPCTSTR>(lParam) : "");
        *pResult = 0;
        return TRUE;
    }
    case SB_GETTEXTLENGTHA:
    case SB_GETTEXTA:
    {
        const CNUVStatusBarPane* pPane = GetPane(static_cast<int>(wParam));
        if (!pPane)
        {
            *pResult = 0;
            return TRUE;
        }
        // A disabled pane reports empty text and length 0.
        const CString strText = pPane->m_bEnabled ? pPane->m_strText : CString();
        if (message == SB_GETTEXTA && lParam)
            std::memcpy(reinterpret_cast<char*>(lParam), strText.GetString(), static_cast<size_t>(strText.GetLength()) + 1);
        *pResult = MAKELRESULT(strText.GetLength(), 0);
        return TRUE;
    }
    case SB_GETPARTS:
    {
        const int nCount = GetPaneCount();
        auto* pRights = reinterpret_cast<int*>(lParam);
        // Writes at most wParam right edges but returns the full count: with 5 panes and wParam 3,
        // three edges are written and 5 is returned.
        for (int i = 0; pRights && i < nCount && i < static_cast<int>(wParam); i++)
            pRights[i] = static_cast<int>(m_arPanes[static_cast<size_t>(i)]->m_rcPane.right);
        *pResult = nCount;
        return TRUE;
    }
    case SB_GETRECT:
    {
        const CNUVStatusBarPane* pPane = GetPane(static_cast<int>(wParam));
        if (pPane && lParam)
            *reinterpret_cast<RECT*>(lParam) = {pPane->m_rcPane.left, pPane->m_rcPane.top, pPane->m_rcPane.right, pPane->m_rcPane.bottom};
        *pResult = pPane != nullptr;
        return TRUE;
    }
    }
    return CControlBar::OnWndMsg(message, wParam, lParam, pResult);
}

void CNUVStatusBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    if (!m_bAllowCustomize || !m_pCommandBars)
    {
        CControlBar::OnRButtonUp(nFlags, point);
        return;
    }
    // The menu is tracked in screen coordinates.
    ClientToScreen(&point);
    ShowCustomizeMenu(point);
}

void CNUVStatusBar::ShowCustomizeMenu(CPoint ptScreen)
{
    const HMENU hMenu = ::CreatePopupMenu();
    if (!hMenu)
        return;
    CString strTitle;
    if (!strTitle.LoadString(kIdsCustomizeStatusBar))
        strTitle = "Customize Status Bar";
    ::AppendMenuA(hMenu, MF_STRING | MF_DISABLED, 0, strTitle);
    ::SetMenuDefaultItem(hMenu, 0, TRUE);
    for (const CNUVStatusBarPane* pPane : m_arPanes)
    {
        // The message pane and panes marked not customizable get no item.
        if (pPane->m_nID == 0 || !pPane->m_bCustomizable)
            continue;
        CString strItem = pPane->m_strCaption.IsEmpty() ? pPane->m_strText : pPane->m_strCaption;
        if (!pPane->m_strValue.IsEmpty())
            strItem += "\t" + pPane->m_strValue;
        // m_bSeparator, TRUE by default, puts a separator above the pane's item.
        if (pPane->m_bSeparator)
            ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
        ::AppendMenuA(hMenu, MF_STRING | (pPane->m_bVisible ? MF_CHECKED : 0), pPane->m_nID, strItem);
    }
    // NUV_TPM_RETURNCMD returns the chosen command id, 0 when nothing is chosen.
    const int nChosen = m_pCommandBars->TrackPopupMenu(hMenu, NUV_TPM_RETURNCMD, ptScreen.x, ptScreen.y, this);
    ::DestroyMenu(hMenu);
    // The disabled title has id 0, and a result of 0 or less selects no pane.
    const int nIndex = nChosen > 0 ? CommandToIndex(static_cast<UINT>(nChosen)) : -1;
    if (nIndex >= 0)
        SetPaneVisible(nIndex, !m_arPanes[static_cast<size_t>(nIndex)]->m_bVisible);
}

void CNUVStatusBar::SaveState(LPCTSTR pszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pszProfileName)
        return;
    // "0" is written only for an existing hidden bar. A null value deletes the entry, so a visible
    // bar loads with the default 1.
    pApp->WriteProfileString(pszProfileName, "StatusBar", m_hWnd && !IsWindowVisible() ? "0" : nullptr);
    if (!m_bAllowCustomize)
    {
        // Without customization any stored pane list is removed.
        pApp->WriteProfileString(pszProfileName, "StatusBarPanes", nullptr);
        return;
    }
    CString strPanes;
    for (const CNUVStatusBarPane* pPane : m_arPanes)
    {
        if (!strPanes.IsEmpty())
            strPanes += "\n";
        // One "id=visible" line per pane, e.g. "101=1\n102=0".
        strPanes.AppendFormat("%i=%i", static_cast<int>(pPane->m_nID), pPane->m_bVisible ? 1 : 0);
    }
    pApp->WriteProfileString(pszProfileName, "StatusBarPanes", strPanes);
}

void CNUVStatusBar::LoadState(LPCTSTR pszProfileName)
{
    CWinApp* pApp = AfxGetApp();
    if (!pApp || !pszProfileName)
        return;
    // Loading can hide the bar but never shows it.
    if (pApp->GetProfileInt(pszProfileName, "StatusBar", 1) == 0 && m_hWnd)
        ShowWindow(SW_HIDE);
    if (!m_bAllowCustomize)
        return;
    const CString strPanes = pApp->GetProfileString(pszProfileName, "StatusBarPanes", "");
    int nStart = 0;
    // Tokenize sets nStart to -1 once no token remains, which ends the loop; empty lines are
    // skipped.
    for (CString strPair = strPanes.Tokenize("\n", nStart); nStart >= 0; strPair = strPanes.Tokenize("\n", nStart))
    {
        int nID = 0;
        int nVisible = 0;
        // %i also accepts 0x and 0 prefixes. Lines that do not give two numbers, and ids no pane
        // has, are ignored.
        if (std::sscanf(strPair.GetString(), "%i=%i", &nID, &nVisible) == 2)
        {
            const int nIndex = CommandToIndex(static_cast<UINT>(nID));
            if (nIndex >= 0)
                SetPaneVisible(nIndex, nVisible != 0);
        }
    }
}
