/*
 * Shows a command bar as a vertical popup window under the frame, laying its controls out in one
 * column with a shortcut column and an arrow column. Popup measures and places the window on the
 * monitor's work area, and when the content is taller than that it turns on scrolling.
 * m_nScrollPos and m_nScrollMax are then shared by layout, painting, hit-testing and the timers.
 * Submenus open through OpenSubPopup, which closes deeper popups and pushes the child onto the
 * command bars' popup stack. Mouse hovering opens a submenu after a delay, and the keyboard opens
 * it at once.
 */
#include "commandbars/win/NUVPopupBar.h"

#include <algorithm>

#include "commandbars/NUVControlPopup.h"
#include "commandbars/win/NUVCommandBars.h"
#include "common/NUVPropExchange.h"
#include "framework/win/FrameWnd.h"

IMPLEMENT_DYNCREATE(CNUVPopupBar, CNUVCommandBar)

BEGIN_MESSAGE_MAP(CNUVPopupBar, CNUVCommandBar)
END_MESSAGE_MAP()

namespace
{
constexpr DWORD kPopupStyle = 0x86000100;   // popup, clip siblings and children, bar bit
constexpr int kArrowColumn = 20;
constexpr int kShortcutGap = 24;
}

CNUVPopupBar::CNUVPopupBar()
{
    m_nPosition = nuvBarPopup;
    m_nType = nuvBarTypePopup;
}

CWnd* CNUVPopupBar::GetOwnerSite() const
{
    // A popup opened for a given owner reports that owner; otherwise the base's site is used.
    return m_pOwner ? m_pOwner : CNUVCommandBar::GetOwnerSite();
}

int CNUVPopupBar::OnMouseActivate(CWnd*, UINT, UINT)
{
    return MA_NOACTIVATE;   // the frame keeps the focus while a menu is open
}

NUV_BAR_PAINT CNUVPopupBar::GetPaintInfo() const
{
    NUV_BAR_PAINT bar = CNUVCommandBar::GetPaintInfo();
    bar.nKind = nuvPaintPopupBar;
    bar.bHorizontal = FALSE;
    bar.bTextBelowIcons = FALSE;
    bar.nGutter = GetPaintManager()->GetPopupGutter(bar);
    bar.nShortcutColumn = m_nShortcutColumn;
    return bar;
}

CSize CNUVPopupBar::CalcDynamicLayout(int, DWORD dwMode)
{
    // Every control re-measures itself first, because the paint manager's sizes below depend on
    // it.
    for (int i = m_pControls->GetCount() - 1; i >= 0; i--)
    {
        if (CNUVControl* pControl = m_pControls->GetAt(i))
            pControl->OnMeasure();
    }
    CNUVPaintManager* pPaint = GetPaintManager();
    const NUV_BAR_PAINT bar = GetPaintInfo();
    const CRect rcBorders = pPaint->GetBarBorders(bar);
    const int nSeparator = pPaint->GetSeparatorSize(bar);
    const HDC hScreen = ::GetDC(nullptr);
    CDC* pDC = CDC::FromHandle(hScreen);
    int nCaptionWidth = 0;
    int nShortcutWidth = 0;
    int y = rcBorders.top;
    BOOL bFirst = TRUE;
    std::vector<std::pair<CNUVControl*, CRect>> arRows;
    for (int i = 0; i < m_pControls->GetCount(); i++)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        // Hidden controls lose their rectangle on commit, so hit-testing cannot find them at stale
        // positions.
        if (!pControl->IsVisible(NUV_HIDE_WRAP) || (m_pCommandBars && m_pCommandBars->IsHiddenControl(pControl)))
        {
            if (dwMode & LM_COMMIT)
                pControl->SetRect(CRect());
            continue;
        }
        // The separator gap goes only between groups, never above the first shown control.
        if (!bFirst && pControl->GetBeginGroup())
            y += nSeparator;
        const CSize sz = pPaint->MeasureControl(pDC, pControl, bar);
        nCaptionWidth = std::max(nCaptionWidth, static_cast<int>(sz.cx));
        nShortcutWidth = std::max(nShortcutWidth, pPaint->MeasureShortcut(pDC, pControl));
        // Each row's width is left at zero here because it is only known after all controls are
        // measured.
        arRows.emplace_back(pControl, CRect(rcBorders.left, y, rcBorders.left, y + sz.cy));
        y += sz.cy;
        bFirst = FALSE;
    }
    ::ReleaseDC(nullptr, hScreen);
    m_nContentHeight = y - rcBorders.top;
    // A scrolling popup shows its controls from the bottom of the top scroll area on.
    const int nScrollShift = m_nScrollMax > 0 ? NUV_POPUP_SCROLLAREA - rcBorders.top - m_nScrollPos : 0;
    // With a caption width of 120 and a shortcut width of 60, the content is 120+24+60+20 = 224
    // wide and the shortcut column starts at 144. Without shortcuts it is 120+20 = 140.
    const int nContentWidth = nCaptionWidth + (nShortcutWidth ? kShortcutGap + nShortcutWidth : 0) + kArrowColumn;
    if (dwMode & LM_COMMIT)
    {
        m_nShortcutColumn = nShortcutWidth ? nCaptionWidth + kShortcutGap : 0;
        for (auto& [pControl, rc] : arRows)
        {
            rc.right = rc.left + nContentWidth;
            rc.OffsetRect(0, nScrollShift);
            pControl->SetRect(rc);
            pControl->SetHideFlag(NUV_HIDE_WRAP, FALSE);
        }
    }
    // With nothing to show, the popup still gets a small fixed size inside its borders.
    if (arRows.empty())
        return CSize(rcBorders.left + rcBorders.right + 100, rcBorders.top + rcBorders.bottom + 4);
    return CSize(rcBorders.left + nContentWidth + rcBorders.right, y + rcBorders.bottom);
}

BOOL CNUVPopupBar::Popup(int x, int y, const CRect* prcExclude, UINT nFlags)
{
    CWnd* pSite = GetOwnerSite();
    if (pSite)
    {
        // Command state is refreshed against the frame before measuring, so enabled, checked and
        // hidden states are current.
        auto* pFrame = DYNAMIC_DOWNCAST(CFrameWnd, m_pCommandBars ? m_pCommandBars->GetSite() : pSite);
        if (pFrame)
            OnUpdateCmdUI(pFrame, TRUE);
    }
    if (m_pCommandBars)
        m_pCommandBars->UpdateShortcutTexts(this);
    if (!m_hWnd)
    {
        const DWORD dwExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | (m_pCommandBars && m_pCommandBars->m_bRightToLeft ? WS_EX_LAYOUTRTL : 0);
        // The window is created once and kept; later calls only move and show it.
        if (!CreateEx(dwExStyle, GetPopupBarClass(), "", kPopupStyle, 0, 0, 10, 10, pSite ? pSite->m_hWnd : nullptr, nullptr))
            return FALSE;
    }
    // Scrolling is reset before measuring, so the first layout places the rows unshifted and at
    // full height.
    m_nScrollPos = 0;
    m_nScrollMax = 0;
    KillTimer(NUV_TIMER_POPUPSCROLL);
    m_nScrollDirection = 0;
    CSize sz = CalcDynamicLayout(0, LM_COMMIT);
    if (nFlags & TPM_RIGHTALIGN)
        x -= sz.cx;
    if (nFlags & TPM_BOTTOMALIGN)
        y -= sz.cy;
    // Keep it on the monitor's work area; when it does not fit below (right of) the control it
    // opened from, it opens above (left of) it instead. Taller than the work area it scrolls;
    // wider (very long texts) it is cut at the work area's width.
    MONITORINFO mi = {sizeof(mi)};
    const POINT ptAt = {x, y};
    ::GetMonitorInfoA(::MonitorFromPoint(ptAt, MONITOR_DEFAULTTONEAREST), &mi);
    const CRect rcWork = ToCRect(mi.rcWork);
    // Scrolling is used only when the work area exceeds three scroll areas. Content 900 high on a
    // 700-high area gives a range of 200 plus both scroll areas.
    if (sz.cy > rcWork.Height() && rcWork.Height() > 3 * NUV_POPUP_SCROLLAREA)
    {
        sz.cy = rcWork.Height();
        m_nScrollMax = std::max(1, m_nContentHeight - (static_cast<int>(sz.cy) - 2 * NUV_POPUP_SCROLLAREA));
        // A second layout applies the shift now that m_nScrollMax is set.
        CalcDynamicLayout(0, LM_COMMIT);
    }
    sz.cx = std::min<LONG>(sz.cx, std::max(rcWork.Width(), 1));
    sz.cy = std::min<LONG>(sz.cy, std::max(rcWork.Height(), 1));
    if (x + sz.cx > rcWork.right)
        x = prcExclude && prcExclude->left - sz.cx >= rcWork.left && prcExclude->top != y ? prcExclude->left - sz.cx : rcWork.right - sz.cx;
    if (y + sz.cy > rcWork.bottom)
        y = prcExclude && prcExclude->top - sz.cy >= rcWork.top ? prcExclude->top - sz.cy : rcWork.bottom - sz.cy;
    x = std::max(x, static_cast<int>(rcWork.left));
    y = std::max(y, static_cast<int>(rcWork.top));
    // Nothing is selected when it opens; the keyboard path selects after Popup returns.
    m_nSelected = -1;
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, x, y, sz.cx, sz.cy, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate(FALSE);
    return TRUE;
}

void CNUVPopupBar::Hide()
{
    if (m_hWnd)
    {
        KillTimer(NUV_TIMER_OPENPOPUP);
        KillTimer(NUV_TIMER_POPUPSCROLL);
        ShowWindow(SW_HIDE);
    }
    m_nScrollDirection = 0;
    m_nSelected = -1;
    m_nOpenPopup = -1;
    m_nHoverIndex = -1;
}

void CNUVPopupBar::DrawCommandBar(CDC* pDC, const CRect& rcClient)
{
    CNUVPaintManager* pPaint = GetPaintManager();
    const NUV_BAR_PAINT bar = GetPaintInfo();
    pPaint->FillCommandBar(pDC, rcClient, bar);
    if (m_nScrollMax <= 0)
        DrawControls(pDC, bar);
    else
    {
        // The controls between the scroll areas; each area shows an arrow while it can scroll.
        const int nSaved = ::SaveDC(pDC->m_hDC);
        ::IntersectClipRect(pDC->m_hDC, rcClient.left, rcClient.top + NUV_POPUP_SCROLLAREA, rcClient.right,
                            rcClient.bottom - NUV_POPUP_SCROLLAREA);
        DrawControls(pDC, bar);
        ::RestoreDC(pDC->m_hDC, nSaved);
        const int xMid = (rcClient.left + rcClient.right) / 2;
        for (const int nDirection : {-1, 1})
        {
            // An arrow turns gray once the view is at that end, for example the top arrow while
            // m_nScrollPos is 0.
            const BOOL bCanScroll = nDirection < 0 ? m_nScrollPos > 0 : m_nScrollPos < m_nScrollMax;
            const int yMid = nDirection < 0 ? rcClient.top + NUV_POPUP_SCROLLAREA / 2 : rcClient.bottom - NUV_POPUP_SCROLLAREA / 2;
            // For the top arrow (direction -1) the base is 2 below the middle and the tip 2 above
            // it, so it points up; direction 1 mirrors it.
            const POINT arArrow[3] = {{xMid - 4, yMid - 2 * nDirection}, {xMid + 4, yMid - 2 * nDirection}, {xMid, yMid + 2 * nDirection}};
            const HBRUSH hBrush = ::GetSysColorBrush(bCanScroll ? COLOR_MENUTEXT : COLOR_GRAYTEXT);
            const HGDIOBJ hOldBrush = ::SelectObject(pDC->m_hDC, hBrush);
            const HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, ::GetStockObject(NULL_PEN));
            ::Polygon(pDC->m_hDC, arArrow, 3);
            ::SelectObject(pDC->m_hDC, hOldPen);
            ::SelectObject(pDC->m_hDC, hOldBrush);
        }
    }
    pPaint->DrawPopupBarFrame(pDC, rcClient);
}

int CNUVPopupBar::ScrollAreaAt(CPoint point) const
{
    // Without scrolling no point is in a scroll area, so clicks and moves reach the controls.
    if (m_nScrollMax <= 0 || !m_hWnd)
        return 0;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (point.y < rcClient.top + NUV_POPUP_SCROLLAREA)
        return -1;
    if (point.y >= rcClient.bottom - NUV_POPUP_SCROLLAREA)
        return 1;
    return 0;
}

void CNUVPopupBar::ScrollTo(int nPos)
{
    // The position stays within 0..m_nScrollMax, and an unchanged position skips the relayout.
    nPos = std::clamp(nPos, 0, std::max(m_nScrollMax, 0));
    if (nPos == m_nScrollPos)
        return;
    // An open child is closed because its anchor control moves with the scroll.
    if (m_nOpenPopup >= 0 && m_pCommandBars)
        m_pCommandBars->ClosePopupsAbove(this);
    m_nOpenPopup = -1;
    m_nScrollPos = nPos;
    CalcDynamicLayout(0, LM_COMMIT);
    if (m_hWnd)
        Invalidate(FALSE);
}

void CNUVPopupBar::ScrollIntoView(int nIndex)
{
    const CNUVControl* pControl = m_nScrollMax > 0 && m_hWnd ? m_pControls->GetAt(nIndex) : nullptr;
    if (!pControl)
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    const CRect rc = pControl->GetRect();
    const int nTop = rcClient.top + NUV_POPUP_SCROLLAREA;
    const int nBottom = rcClient.bottom - NUV_POPUP_SCROLLAREA;
    // A control 10 pixels above the visible band scrolls the view back 10; one below it scrolls
    // forward by its overhang.
    if (rc.top < nTop)
        ScrollTo(m_nScrollPos - (nTop - rc.top));
    else if (rc.bottom > nBottom)
        ScrollTo(m_nScrollPos + (rc.bottom - nBottom));
}

BOOL CNUVPopupBar::OnMouseWheel(UINT, short zDelta, CPoint)
{
    if (m_nScrollMax <= 0)
        return FALSE;
    // Three rows of a usual height per notch.
    ScrollTo(m_nScrollPos - zDelta * 3 * 22 / WHEEL_DELTA);
    return TRUE;
}

void CNUVPopupBar::SetSelected(int nIndex, BOOL bKeyboard)
{
    // Scrolling happens before selecting, so the selected control is painted at its new place.
    if (bKeyboard)
        ScrollIntoView(nIndex);
    CNUVCommandBar::SetSelected(nIndex, bKeyboard);
    if (!m_hWnd)
        return;
    KillTimer(NUV_TIMER_OPENPOPUP);
    m_nHoverIndex = -1;
    CNUVControl* pControl = m_pControls->GetAt(nIndex);
    // Only mouse hovering over a popup control arms the delayed open, and not for the one already
    // open.
    if (!bKeyboard && pControl && NUVIsPopupType(pControl->GetType()) && nIndex != m_nOpenPopup)
    {
        m_nHoverIndex = nIndex;
        SetTimer(NUV_TIMER_OPENPOPUP, NUV_OPENPOPUP_DELAY);
    }
}

void CNUVPopupBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == NUV_TIMER_OPENPOPUP)
    {
        KillTimer(NUV_TIMER_OPENPOPUP);
        // The submenu opens only if the pointer is still on the control it rested on when the
        // timer started.
        if (m_nHoverIndex >= 0 && m_nHoverIndex == m_nSelected)
            OpenSubPopup(m_nHoverIndex, FALSE);
        m_nHoverIndex = -1;
        return;
    }
    if (nIDEvent == NUV_TIMER_POPUPSCROLL)
    {
        const int nBefore = m_nScrollPos;
        // Each tick moves 8 pixels; the timer stops when the direction is cleared or a tick no
        // longer moves, as at either end.
        if (m_nScrollDirection)
            ScrollTo(m_nScrollPos + m_nScrollDirection * 8);
        if (!m_nScrollDirection || m_nScrollPos == nBefore)
        {
            KillTimer(NUV_TIMER_POPUPSCROLL);
            m_nScrollDirection = 0;
        }
        return;
    }
    CNUVCommandBar::OnTimer(nIDEvent);
}

BOOL CNUVPopupBar::OpenSubPopup(int nIndex, BOOL bKeyboard)
{
    auto* pControl = DYNAMIC_DOWNCAST(CNUVControlPopup, m_pControls->GetAt(nIndex));
    // Disabled controls, controls that are no popup, and the already open index open nothing.
    if (!pControl || !pControl->GetEnabled() || !m_pCommandBars || nIndex == m_nOpenPopup)
        return FALSE;
    auto* pChild = static_cast<CNUVPopupBar*>(pControl->GetCommandBar());
    if (!pChild)
        return FALSE;
    // Deeper popups close first, so only one child chain stays open.
    m_pCommandBars->ClosePopupsAbove(this);
    pChild->SetControlPopup(pControl);
    pChild->SetOwner(m_pOwner);
    m_nOpenPopup = nIndex;
    RedrawControl(pControl);
    CRect rcControl = pControl->GetRect();
    ClientToScreen(&rcControl);
    // The child opens at the control's right edge, slightly overlapping it, and gets the control's
    // rectangle so it can flip left or above.
    if (!pChild->Popup(rcControl.right - 2, rcControl.top - 2, &rcControl))
    {
        m_nOpenPopup = -1;
        return FALSE;
    }
    // The child joins the popup stack only after it is shown; on failure the open index is
    // cleared.
    m_pCommandBars->PushPopup(pChild);
    if (bKeyboard)
        pChild->SetSelected(pChild->GetControls()->GetNext(-1, 1), TRUE);
    return TRUE;
}

void CNUVPopupBar::ClickControl(CNUVControl* pControl, BOOL bKeyboard)
{
    if (!pControl || !pControl->GetEnabled())
        return;
    const int nType = pControl->GetType();
    // A split popup is not listed here, so it falls through to OnExecute.
    if (nType == nuvControlPopup || nType == nuvControlPopupButton)
    {
        OpenSubPopup(pControl->GetIndex(), bKeyboard);
        return;
    }
    if (nType == nuvControlLabel)
        return;
    pControl->OnExecute();
}

void CNUVPopupBar::OnMouseMove(UINT, CPoint point)
{
    // Resting on a scroll area scrolls that way until the end or until the pointer leaves it.
    const int nDirection = ScrollAreaAt(point);
    // The timer is set or killed only when the direction changes, so moving within one area keeps
    // its cadence.
    if (nDirection != m_nScrollDirection)
    {
        m_nScrollDirection = nDirection;
        if (nDirection)
            SetTimer(NUV_TIMER_POPUPSCROLL, NUV_POPUPSCROLL_INTERVAL);
        else
            KillTimer(NUV_TIMER_POPUPSCROLL);
    }
    if (nDirection)
        return;
    CNUVControl* pHit = m_pControls->HitTest(point);
    // Labels cannot be selected, so moving over them keeps the current selection.
    const int nIndex = pHit && pHit->GetType() != nuvControlLabel ? pHit->GetIndex() : -1;
    if (nIndex >= 0 && nIndex != m_nSelected)
        SetSelected(nIndex, FALSE);
}

void CNUVPopupBar::OnLButtonDown(UINT, CPoint point)
{
    if (const int nDirection = ScrollAreaAt(point))
    {
        ScrollTo(m_nScrollPos + nDirection * 22);
        return;
    }
    CNUVControl* pHit = m_pControls->HitTest(point);
    // A split popup opens its child only from the arrow column at its right; other popup types
    // open on press.
    if (pHit && pHit->GetType() == nuvControlSplitPopup && point.x >= pHit->GetRect().right - kArrowColumn)
        OpenSubPopup(pHit->GetIndex(), FALSE);
    else if (pHit && NUVIsPopupType(pHit->GetType()) && pHit->GetType() != nuvControlSplitPopup)
        OpenSubPopup(pHit->GetIndex(), FALSE);
}

void CNUVPopupBar::OnLButtonUp(UINT, CPoint point)
{
    if (ScrollAreaAt(point))
        return;
    CNUVControl* pHit = m_pControls->HitTest(point);
    // Popup types act on press, not release, except a split popup released left of its arrow
    // column, which runs its command.
    if (!pHit || (NUVIsPopupType(pHit->GetType()) &&
                  !(pHit->GetType() == nuvControlSplitPopup && point.x < pHit->GetRect().right - kArrowColumn)))
        return;
    ClickControl(pHit, FALSE);
}

BOOL CNUVPopupBar::OnTrackKeyDown(UINT nChar)
{
    CNUVControl* pSelected = m_pControls->GetAt(m_nSelected);
    switch (nChar)
    {
    case VK_DOWN:
    case VK_UP:
    {
        const int nNext = m_pControls->GetNext(m_nSelected, nChar == VK_DOWN ? 1 : -1);
        if (nNext >= 0)
            SetSelected(nNext, TRUE);
        return TRUE;
    }
    case VK_HOME:
    case VK_END:
    {
        const int nNext = m_pControls->GetNext(-1, nChar == VK_HOME ? 1 : -1);
        if (nNext >= 0)
            SetSelected(nNext, TRUE);
        return TRUE;
    }
    case VK_RIGHT:
        // The result is FALSE when the selection opens nothing, so the key stays unhandled here.
        return pSelected && NUVIsPopupType(pSelected->GetType()) && OpenSubPopup(m_nSelected, TRUE);
    case VK_RETURN:
    case VK_SPACE:
        if (pSelected)
            ClickControl(pSelected, TRUE);
        return TRUE;
    }
    // Keys not listed above are left to the caller.
    return FALSE;
}

BOOL CNUVPopupBar::OnTrackChar(UINT nChar)
{
    return HandleMnemonic(nChar);
}

void CNUVPopupBar::DoPropExchange(CNUVPropExchange* pPX)
{
    CNUVCommandBar::DoPropExchange(pPX);
    const int nSchema = pPX->GetSchema();
    pPX->ExchangeBool("TearOffPopup", m_bTearOffPopup, FALSE);
    pPX->ExchangeString("TearOffCaption", m_strTearOffCaption, "");
    pPX->ExchangeUInt("TearOffId", m_nTearOffId, 0);
    pPX->ExchangeInt("TearOffWidth", m_nTearOffWidth, 0);
    // Fields are gated by schema; with an older schema, the members outside its gates keep their
    // current values.
    if (nSchema > 3)
    {
        pPX->ExchangeRect("Borders", m_rcBorders, CRect(2, 4, 2, 4));
        pPX->ExchangeBool("ShowShadow", m_bShowShadow, TRUE);
    }
    if (nSchema > 8)
        pPX->ExchangeBool("DoubleGripper", m_bDoubleGripper, FALSE);
    if (nSchema > 18)
        pPX->ExchangeBool("ContextMenu", m_bContextMenu, FALSE);
}
