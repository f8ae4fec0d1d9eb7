/*
 * Implements the base command bar window. It owns a reference-counted control collection, lays the
 * controls out with CNUVBarLayout, paints through the paint manager, and routes mouse, timer and
 * mnemonic input to the controls. In CalcDynamicLayout, GetPaintInfo describes the look,
 * MakeLayoutRequest fixes the direction and MeasureControls sizes every control. With LM_COMMIT,
 * CommitLayout then gives the controls the rectangles that drawing and hit tests use. A pressed
 * control is held with an extra reference and mouse capture until button-up or capture loss.
 * Popups open through the manager, which tracks them as a chain.
 */
#include "commandbars/win/NUVCommandBar.h"

#include <algorithm>

#include "commandbars/NUVControlPopup.h"
#include "commandbars/NUVImageManager.h"
#include "commandbars/win/NUVCommandBars.h"
#include "commandbars/win/NUVPopupBar.h"
#include "common/NUVPropExchange.h"
#include "common/win/NUVDrawScopes.h"
#include "framework/base/Exceptions.h"
#include "framework/win/FrameWnd.h"

IMPLEMENT_DYNAMIC(CNUVCommandBar, CWnd)

BEGIN_MESSAGE_MAP(CNUVCommandBar, CWnd)
END_MESSAGE_MAP()

namespace
{
// A character in upper case by the system's rules.
char UpperChar(char ch)
{
    // Given a pointer whose high word is zero, CharUpperA converts the single character in the low
    // word and returns it there. The cast to BYTE first keeps characters above 127 from
    // sign-extending into the high bits.
    return static_cast<char>(reinterpret_cast<ULONG_PTR>(::CharUpperA(reinterpret_cast<LPSTR>(static_cast<ULONG_PTR>(static_cast<BYTE>(ch))))) & 0xFF);
}

// The character after the single '&' of a caption (0 when there is none).
char MnemonicOf(const CString& strCaption)
{
    // A doubled "&&" is skipped as a literal ampersand, so "Save && &Exit" yields 'E'. A lone
    // trailing '&' is never examined, because i + 1 must stay inside the string.
    for (int i = 0; i + 1 < strCaption.GetLength(); i++)
    {
        if (strCaption[i] != '&')
            continue;
        if (strCaption[i + 1] != '&')
            return strCaption[i + 1];
        i++;
    }
    return 0;
}
}

// The bar holds the collection's one reference from here until the destructor releases it.
CNUVCommandBar::CNUVCommandBar() : m_pControls(new CNUVControls)
{
    m_pControls->SetParent(this);
}

CNUVCommandBar::~CNUVCommandBar()
{
    // The controls are removed before the bar's reference to the collection is released.
    m_pControls->RemoveAll();
    m_pControls->InternalRelease();
}

// Runs when the last reference goes. The window is destroyed first, and the object deletes itself
// here because PostNcDestroy does nothing.
void CNUVCommandBar::OnFinalRelease()
{
    if (m_hWnd)
        DestroyWindow();
    delete this;
}

LPCTSTR CNUVCommandBar::RegisterBarClass(LPCTSTR pszClassName, UINT nClassStyle)
{
    WNDCLASSA wc = {};
    // The class is registered only if it is not yet known to the module. The style given on the
    // first call therefore stays, even if a later call passes another one.
    if (!::GetClassInfoA(::GetModuleHandleA(nullptr), pszClassName, &wc))
    {
        wc.style = nClassStyle;
        wc.lpfnWndProc = &AfxWndProc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = pszClassName;
        AfxRegisterClass(&wc);
    }
    return pszClassName;
}

LPCTSTR CNUVCommandBar::GetToolBarClass()
{
    return RegisterBarClass("NUVToolBar", CS_DBLCLKS);
}

LPCTSTR CNUVCommandBar::GetPopupBarClass()
{
    // Popup bars add CS_SAVEBITS on top of the toolbar class style.
    return RegisterBarClass("NUVPopupBar", CS_DBLCLKS | CS_SAVEBITS);
}

void CNUVCommandBar::SetCommandBars(CNUVCommandBars* pCommandBars)
{
    m_pCommandBars = pCommandBars;
    // The controls reach the manager as their host through the collection.
    m_pControls->SetHost(pCommandBars);
}

void CNUVCommandBar::SetTitle(LPCTSTR pszTitle)
{
    m_strTitle = pszTitle;
    if (m_hWnd)
        SetWindowText(pszTitle);
}

void CNUVCommandBar::SetFlags(DWORD dwAdd, DWORD dwRemove)
{
    // The removal applies after the addition, so it wins for a shared bit: flags 0x5 with add 0x2
    // and remove 0x4 become 0x3.
    m_dwFlags = (m_dwFlags | dwAdd) & ~dwRemove;
    Relayout();
}

void CNUVCommandBar::SetVisible(BOOL bVisible)
{
    m_bVisible = bVisible;
    if (m_hWnd)
        ShowWindow(bVisible ? SW_SHOWNA : SW_HIDE);
}

CSize CNUVCommandBar::GetIconSize() const
{
    // The bar's own size counts only when both sides are positive. Otherwise the options decide,
    // and any option size with cx of 0 falls back to the paint manager's size.
    if (m_szIconSize.cx > 0 && m_szIconSize.cy > 0)
        return m_szIconSize;
    const CNUVCommandBarsOptions* pOptions = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions() : nullptr;
    if (!pOptions)
        return CSize(16, 16);
    const CNUVPaintManager* pPaint = GetPaintManager();
    if (IsPopupBar())
        return pOptions->m_szPopupIcons.cx > 0 ? pOptions->m_szPopupIcons : pPaint->GetSmallIconSize();
    // Large icons apply only to non-popup bars without a fixed button size.
    if (pOptions->m_bLargeIcons && m_szButtonSize.cx == 0)
        return pOptions->m_szLargeIcons.cx > 0 ? pOptions->m_szLargeIcons : pPaint->GetLargeIconSize();
    return pOptions->m_szIcons.cx > 0 ? pOptions->m_szIcons : pPaint->GetSmallIconSize();
}

CNUVPaintManager* CNUVCommandBar::GetPaintManager() const
{
    return m_pCommandBars ? m_pCommandBars->GetPaintManager() : CNUVPaintManager::GetGlobal();
}

CNUVImageManager* CNUVCommandBar::GetImageManager() const
{
    return m_pCommandBars ? m_pCommandBars->GetImageManagerOrGlobal() : CNUVImageManager::GetGlobal();
}

NUV_BAR_PAINT CNUVCommandBar::GetPaintInfo() const
{
    NUV_BAR_PAINT bar;
    bar.nKind = nuvPaintToolBar;
    bar.bHorizontal = IsHorizontal();
    bar.bFloating = IsFloating();
    bar.szIcon = GetIconSize();
    bar.pImageManager = GetImageManager();
    // Keyboard cues are on for a bar without a manager.
    bar.bKeyboardCues = !m_pCommandBars || m_pCommandBars->IsKeyboardCuesVisible();
    const CNUVCommandBarsOptions* pOptions = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions() : nullptr;
    // A value of 1 always puts text below icons and 2 follows the options; 0, or 2 without
    // options, never does.
    bar.bTextBelowIcons = m_nShowTextBelowIcons == 1 || (m_nShowTextBelowIcons == 2 && pOptions && pOptions->m_bShowTextBelowIcons);
    if (pOptions)
    {
        bar.bIconsWithShadow = pOptions->m_bIconsWithShadow;
        bar.bUseDisabledIcons = pOptions->m_bUseDisabledIcons;
        bar.bUseFadedIcons = pOptions->m_bUseFadedIcons;
    }
    return bar;
}

void CNUVCommandBar::MeasureControls(std::vector<NUV_BAR_LAYOUT_ITEM>& arItems, const NUV_BAR_PAINT& bar)
{
    // Last first: a list control that expands inserts its items after itself.
    for (int i = m_pControls->GetCount() - 1; i >= 0; i--)
    {
        if (CNUVControl* pControl = m_pControls->GetAt(i))
            pControl->OnMeasure();
    }
    CNUVPaintManager* pPaint = GetPaintManager();
    // The screen DC serves only for measuring and is released at the end.
    const HDC hScreen = ::GetDC(nullptr);
    CDC* pDC = CDC::FromHandle(hScreen);
    // Every item is reset, so hidden controls keep default records; bVisible is false for them and
    // they get no size.
    arItems.assign(static_cast<size_t>(m_pControls->GetCount()), NUV_BAR_LAYOUT_ITEM());
    for (int i = 0; i < m_pControls->GetCount(); i++)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        NUV_BAR_LAYOUT_ITEM& item = arItems[static_cast<size_t>(i)];
        item.bVisible = pControl->IsVisible(NUV_HIDE_WRAP) && !(m_pCommandBars && m_pCommandBars->IsHiddenControl(pControl));
        if (!item.bVisible)
            continue;
        item.bBeginGroup = pControl->GetBeginGroup();
        item.bWrapRow = (pControl->GetFlags() & NUV_CONTROLFLAG_WRAPROW) != 0;
        item.sz = pPaint->MeasureControl(pDC, pControl, bar);
        // A fixed button size replaces the measured size for plain buttons only; other control
        // types keep their measured size.
        if (m_szButtonSize.cx > 0 && pControl->GetType() == nuvControlButton)
            item.sz = m_szButtonSize;
    }
    ::ReleaseDC(nullptr, hScreen);
}

NUV_BAR_LAYOUT_METRICS CNUVCommandBar::GetLayoutMetrics(const NUV_BAR_PAINT& bar) const
{
    CNUVPaintManager* pPaint = GetPaintManager();
    NUV_BAR_LAYOUT_METRICS metrics;
    metrics.rcBorders = pPaint->GetBarBorders(bar);
    metrics.szSpacing = pPaint->GetSpacing();
    metrics.nSeparator = pPaint->GetSeparatorSize(bar);
    // Centering is on unless the bar is marked not to wrap.
    metrics.bCenter = !(m_dwFlags & NUV_BARFLAG_NOWRAP);
    return metrics;
}

void CNUVCommandBar::CommitLayout(const std::vector<NUV_BAR_LAYOUT_ITEM>& arItems)
{
    // The loop stops at the shorter of the controls and the items, in case the two counts differ.
    for (int i = 0; i < m_pControls->GetCount() && i < static_cast<int>(arItems.size()); i++)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        const NUV_BAR_LAYOUT_ITEM& item = arItems[static_cast<size_t>(i)];
        pControl->SetLayoutHidden(item.bHidden);
        // An item with no row was not placed and gets an empty rectangle, which drawing skips and
        // RedrawControl ignores.
        pControl->SetRect(item.nRow >= 0 ? item.rc : CRect());
    }
}

NUV_BAR_LAYOUT_REQUEST CNUVCommandBar::MakeLayoutRequest(int nLength, DWORD dwMode, NUV_BAR_PAINT& bar) const
{
    // LM_VERTDOCK forces vertical. Otherwise LM_HORZ, or the bar's current orientation, makes the
    // layout horizontal.
    const BOOL bHorizontal = (dwMode & LM_VERTDOCK) ? FALSE : ((dwMode & LM_HORZ) || bar.bHorizontal);
    bar.bHorizontal = bHorizontal;
    NUV_BAR_LAYOUT_REQUEST request;
    request.nLength = nLength;
    request.dwMode = dwMode;
    request.nMRUWidth = m_nMRUWidth;
    request.bVertical = !bHorizontal;
    if (m_dwFlags & NUV_BARFLAG_NOWRAP)
        request.nLength = request.nMRUWidth = NUV_MAX_BAR_LENGTH;
    return request;
}

CSize CNUVCommandBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    NUV_BAR_PAINT bar = GetPaintInfo();
    const NUV_BAR_LAYOUT_REQUEST request = MakeLayoutRequest(nLength, dwMode, bar);
    std::vector<NUV_BAR_LAYOUT_ITEM> arItems;
    MeasureControls(arItems, bar);
    CSize sz = CNUVBarLayout(arItems, GetLayoutMetrics(bar)).Calc(request);
    // For a non-wrapping bar that stretches, the size along the bar is the given length: a
    // horizontal request of 600 returns cx = 600.
    if (m_dwFlags & NUV_BARFLAG_NOWRAP && (dwMode & LM_STRETCH))
        (request.bVertical ? sz.cy : sz.cx) = nLength;
    // Without LM_COMMIT the call only measures and the controls keep their old rectangles.
    if (dwMode & LM_COMMIT)
        CommitLayout(arItems);
    return sz;
}

void CNUVCommandBar::Relayout()
{
    if (!m_hWnd)
        return;
    CRect rc;
    GetClientRect(&rc);
    DWORD dwMode = LM_COMMIT;
    // Floating bars lay out horizontally at their remembered width; docked bars stretch along
    // their dock direction.
    if (IsFloating())
        dwMode |= LM_HORZ | LM_MRUWIDTH;
    else
        dwMode |= IsHorizontal() ? (LM_HORZ | LM_HORZDOCK | LM_STRETCH) : (LM_VERTDOCK | LM_STRETCH);
    // The length passed is the client size along the bar's direction.
    CalcDynamicLayout(IsHorizontal() ? rc.Width() : rc.Height(), dwMode);
    Invalidate(FALSE);
}

void CNUVCommandBar::RedrawControl(CNUVControl* pControl)
{
    // No invalidation for a missing or hidden window, because nothing would be painted.
    if (!m_hWnd || !::IsWindowVisible(m_hWnd))
        return;
    if (!pControl)
    {
        Invalidate(FALSE);
        return;
    }
    CRect rc = pControl->GetRect();
    // A control that was not placed has an empty rectangle and causes no repaint.
    if (!rc.IsRectEmpty())
        InvalidateRect(&rc, FALSE);
}

int CNUVCommandBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_strTitle.IsEmpty())
        SetWindowText(m_strTitle);
    return 0;
}

void CNUVCommandBar::OnDestroy()
{
    if (m_pRepeatControl)
        StopRepeatTimer(m_pRepeatControl);
    m_pTrackingControl = nullptr;
    CWnd::OnDestroy();
}

void CNUVCommandBar::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    Relayout();
}

BOOL CNUVCommandBar::OnEraseBkgnd(CDC*)
{
    return TRUE;   // painted whole by OnPaint
}

void CNUVCommandBar::OnPaint()
{
    CPaintDC dc(this);
    m_nPaintCount++;
    CRect rcClient;
    GetClientRect(&rcClient);
    // All drawing goes to the buffer made over the client rectangle, not straight to the paint DC.
    CNUVBufferDC buffer(dc.m_hDC, rcClient);
    DrawCommandBar(&buffer, rcClient);
}

void CNUVCommandBar::DrawCommandBar(CDC* pDC, const CRect& rcClient)
{
    CNUVPaintManager* pPaint = GetPaintManager();
    const NUV_BAR_PAINT bar = GetPaintInfo();
    // The order matters: the background first, then the gripper, then the controls on top.
    pPaint->FillCommandBar(pDC, rcClient, bar);
    pPaint->DrawCommandBarGripper(pDC, rcClient, bar);
    DrawControls(pDC, bar);
}

void CNUVCommandBar::DrawControls(CDC* pDC, const NUV_BAR_PAINT& bar)
{
    CNUVPaintManager* pPaint = GetPaintManager();
    const int nSeparator = pPaint->GetSeparatorSize(bar);
    // The first drawn control never gets a separator, even if it begins a group.
    BOOL bFirst = TRUE;
    for (int i = 0; i < m_pControls->GetCount(); i++)
    {
        CNUVControl* pControl = m_pControls->GetAt(i);
        const CRect rc = pControl->GetRect();
        if (!pControl->IsVisible() || rc.IsRectEmpty())
            continue;
        if (pControl->GetBeginGroup() && !bFirst)
        {
            // The separator fills the nSeparator pixels just before the control: to its left on a
            // horizontal bar, above it on a vertical one.
            const CRect rcGap = bar.bHorizontal ? CRect(rc.left - nSeparator, rc.top, rc.left, rc.bottom)
                                                : CRect(rc.left, rc.top - nSeparator, rc.right, rc.top);
            pPaint->DrawSeparator(pDC, rcGap, bar);
        }
        bFirst = FALSE;
        NUV_CONTROL_PAINT state;
        state.bEnabled = pControl->GetEnabled();
        state.bChecked = pControl->GetChecked();
        // Hot and popup-open states come from the bar's indexes, not from the control.
        state.bHot = i == m_nSelected;
        state.bPressed = pControl->GetPressed() != 0;
        state.bPopupOpen = i == m_nOpenPopup;
        pPaint->DrawControl(pDC, pControl, state, bar);
    }
}

void CNUVCommandBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHandler)
{
    // Skipped while a control is pressed with the mouse, so the update walk does not overwrite its
    // pressed look.
    if (IsUpdateSuppressed() || !pTarget)
        return;
    const CNUVCommandBarsOptions* pOptions = m_pCommandBars ? m_pCommandBars->GetCommandBarsOptions() : nullptr;
    // When the manager has options, their setting overrides the caller's flag.
    const BOOL bDisable = pOptions ? pOptions->m_bDisableIfNoHandler : bDisableIfNoHandler;
    // The bar repaints only when the collection reports a changed control.
    if (m_pControls->UpdateCommandUI(this, pTarget, bDisable))
        Invalidate(FALSE);
}

LRESULT CNUVCommandBar::OnIdleUpdateCmdUI(WPARAM wParam, LPARAM)
{
    if (!m_hWnd || !IsWindowVisible())
        return 0;
    CFrameWnd* pTarget = nullptr;
    // The manager's site is used if it is a frame; otherwise the bar falls back to its parent
    // frame.
    if (CWnd* pSite = m_pCommandBars ? m_pCommandBars->GetSite() : nullptr)
        pTarget = DYNAMIC_DOWNCAST(CFrameWnd, pSite);
    if (!pTarget)
        pTarget = GetParentFrame();
    OnUpdateCmdUI(pTarget, static_cast<BOOL>(wParam));
    return 0;
}

CWnd* CNUVCommandBar::GetOwnerSite() const
{
    return m_pCommandBars ? m_pCommandBars->GetSite() : GetParentFrame();
}

CString CNUVCommandBar::GetControlPrompt(CNUVControl* pControl) const
{
    if (!pControl)
        return CString();
    // The description wins. Next comes the frame's message string for a positive command ID, else
    // an empty prompt.
    const CString strDescription = pControl->GetDescription();
    if (!strDescription.IsEmpty())
        return strDescription;
    CString strPrompt;
    CWnd* pSite = GetOwnerSite();
    auto* pFrame = pSite ? DYNAMIC_DOWNCAST(CFrameWnd, pSite) : nullptr;
    if (pFrame && pControl->GetID() > 0)
        pFrame->GetMessageString(static_cast<UINT>(pControl->GetID()), strPrompt);
    return strPrompt;
}

void CNUVCommandBar::ShowPrompt(CNUVControl* pControl)
{
    // While menus are open, only they and the bar they came from speak in the message pane.
    if (m_pCommandBars && m_pCommandBars->IsTracking() && !IsPopupBar() && m_pCommandBars->GetTrackingBar() != this)
        return;
    CWnd* pSite = GetOwnerSite();
    auto* pFrame = pSite ? DYNAMIC_DOWNCAST(CFrameWnd, pSite) : nullptr;
    if (!pFrame || !pFrame->IsWindow())
        return;
    if (pControl)
    {
        // Negative IDs are tracked as 0.
        pFrame->m_nIDTracking = static_cast<UINT>(std::max(pControl->GetID(), 0));
        pFrame->SetMessageText(GetControlPrompt(pControl));
    }
    else
    {
        // With no control, the pane goes back to the idle message.
        pFrame->m_nIDTracking = AFX_IDS_IDLEMESSAGE;
        pFrame->SetMessageText(AFX_IDS_IDLEMESSAGE);
    }
}

void CNUVCommandBar::SetSelected(int nIndex, BOOL)
{
    if (nIndex == m_nSelected)
        return;
    // The old control is repainted before the new one, so both change look, and the prompt follows
    // the new one.
    CNUVControl* pOld = m_pControls->GetAt(m_nSelected);
    m_nSelected = nIndex;
    RedrawControl(pOld);
    CNUVControl* pNew = m_pControls->GetAt(nIndex);
    RedrawControl(pNew);
    ShowPrompt(pNew);
}

void CNUVCommandBar::OnMouseMove(UINT, CPoint point)
{
    if (m_pTrackingControl)
    {
        m_pTrackingControl->OnMouseMove(point);
        return;
    }
    CNUVControl* pHit = m_pControls->HitTest(point);
    // Labels never become hot; a miss or a label gives -1.
    const int nIndex = pHit && pHit->GetType() != nuvControlLabel ? pHit->GetIndex() : -1;
    if (m_pCommandBars && m_pCommandBars->IsTracking() && m_pCommandBars->GetTrackingBar() == this)
    {
        // While a popup of this bar is open, hovering another popup control opens that one.
        if (nIndex >= 0 && nIndex != m_nOpenPopup && NUVIsPopupType(pHit->GetType()))
            OpenControlPopup(pHit, FALSE);
        return;
    }
    SetSelected(nIndex);
    // Leave tracking is requested once and stays set until WM_MOUSELEAVE clears the flag.
    if (!m_bTrackingMouseLeave)
    {
        TRACKMOUSEEVENT tme = {sizeof(tme), TME_LEAVE, m_hWnd, 0};
        m_bTrackingMouseLeave = ::TrackMouseEvent(&tme);
    }
}

void CNUVCommandBar::OnMouseLeave()
{
    m_bTrackingMouseLeave = FALSE;
    // The hot control is kept while a control is pressed or menus are tracked, so an open menu
    // keeps its bar item lit.
    if (!m_pTrackingControl && !(m_pCommandBars && m_pCommandBars->IsTracking()))
        SetSelected(-1);
}

void CNUVCommandBar::OpenControlPopup(CNUVControl* pControl, BOOL bKeyboard)
{
    auto* pPopup = DYNAMIC_DOWNCAST(CNUVControlPopup, pControl);
    // Only enabled popup controls on a bar with a manager open anything.
    if (!pPopup || !m_pCommandBars || !pControl->GetEnabled())
        return;
    auto* pBar = static_cast<CNUVPopupBar*>(pPopup->GetCommandBar());
    if (!pBar)
        return;
    pBar->SetControlPopup(pPopup);
    const BOOL bWasTracking = m_pCommandBars->IsTracking();
    // When menus are already open, the open popups are closed first, and below the new one joins
    // the chain instead of starting tracking.
    if (bWasTracking)
        m_pCommandBars->ClosePopupsAbove(nullptr);
    m_nOpenPopup = pControl->GetIndex();
    m_nSelected = m_nOpenPopup;
    // Painting now shows the control as open before the popup window appears.
    Invalidate(FALSE);
    UpdateWindow();
    CRect rcControl = pControl->GetRect();
    ClientToScreen(&rcControl);
    // Horizontal bars drop the popup below the control; vertical bars place it to the right.
    if (IsHorizontal())
        pBar->Popup(rcControl.left, rcControl.bottom, &rcControl);
    else
        pBar->Popup(rcControl.right, rcControl.top, &rcControl);
    if (bKeyboard)
        pBar->SetSelected(pBar->GetControls()->GetNext(-1, 1), TRUE);
    if (bWasTracking)
        m_pCommandBars->PushPopup(pBar);
    else
        m_pCommandBars->TrackFromBar(this, pBar, bKeyboard);
}

void CNUVCommandBar::ClickControl(CNUVControl* pControl, BOOL bKeyboard)
{
    if (!pControl || !pControl->GetEnabled())
        return;
    const int nType = pControl->GetType();
    if (nType == nuvControlPopup || nType == nuvControlPopupButton)
    {
        OpenControlPopup(pControl, bKeyboard);
        return;
    }
    pControl->OnExecute();
}

void CNUVCommandBar::OnLButtonDown(UINT, CPoint point)
{
    CNUVControl* pControl = m_pControls->HitTest(point);
    if (!pControl || !pControl->GetEnabled())
        return;
    const int nType = pControl->GetType();
    // A split popup opens its popup only from its rightmost 12 pixels; a press elsewhere is
    // tracked like a button.
    if (nType == nuvControlPopup || nType == nuvControlPopupButton ||
        (nType == nuvControlSplitPopup && point.x >= pControl->GetRect().right - 12))
    {
        OpenControlPopup(pControl, FALSE);
        return;
    }
    if (nType == nuvControlLabel || nType == nuvControlCustom)
        return;
    // The extra reference keeps the control alive while it holds the capture.
    m_pTrackingControl = pControl;
    m_pTrackingControl->InternalAddRef();
    SetCapture();
    pControl->OnLButtonDown(point);
}

void CNUVCommandBar::OnLButtonUp(UINT, CPoint point)
{
    CNUVControl* pControl = m_pTrackingControl;
    if (!pControl)
        return;
    // The control is cleared before ReleaseCapture. The resulting capture change then finds no
    // tracked control and does not call OnCaptureLost.
    m_pTrackingControl = nullptr;
    if (GetCapture() == this)
        ::ReleaseCapture();
    pControl->OnLButtonUp(point);
    pControl->InternalRelease();
}

void CNUVCommandBar::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click is handled as one more press.
    OnLButtonDown(nFlags, point);
}

void CNUVCommandBar::OnCaptureChanged(CWnd* pWnd)
{
    // Capture taken by another window cancels the press and drops the reference taken at
    // button-down.
    if (m_pTrackingControl && pWnd != this)
    {
        CNUVControl* pControl = m_pTrackingControl;
        m_pTrackingControl = nullptr;
        pControl->OnCaptureLost();
        pControl->InternalRelease();
    }
    CWnd::OnCaptureChanged(pWnd);
}

void CNUVCommandBar::OnRButtonUp(UINT nFlags, CPoint point)
{
    // A right click on a non-popup bar, outside customize mode, shows the bar list at the screen
    // point.
    if (m_pCommandBars && !IsPopupBar() && !m_pCommandBars->IsCustomizing())
    {
        ClientToScreen(&point);
        m_pCommandBars->ShowBarListMenu(point);
        return;
    }
    CWnd::OnRButtonUp(nFlags, point);
}

void CNUVCommandBar::StartRepeatTimer(CNUVControl* pControl, UINT nInterval)
{
    if (!m_hWnd)
        return;
    // Only one control holds the timer; a new start takes it over.
    m_pRepeatControl = pControl;
    SetTimer(NUV_TIMER_REPEAT, nInterval);
}

void CNUVCommandBar::StopRepeatTimer(CNUVControl* pControl)
{
    // Only the control that holds the timer can stop it.
    if (m_pRepeatControl != pControl)
        return;
    m_pRepeatControl = nullptr;
    if (m_hWnd)
        KillTimer(NUV_TIMER_REPEAT);
}

void CNUVCommandBar::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == NUV_TIMER_REPEAT)
    {
        if (m_pRepeatControl)
        {
            // The reference keeps the control alive even if OnRepeatTimer removes it from the bar.
            const CNUVControlPtr ptrControl = CNUVControlPtr::AddRef(m_pRepeatControl);
            ptrControl->OnRepeatTimer();
        }
        else
            KillTimer(NUV_TIMER_REPEAT);
        return;
    }
    CWnd::OnTimer(nIDEvent);
}

BOOL CNUVCommandBar::HandleMnemonic(UINT nChar)
{
    if (nChar == 0)
        return FALSE;
    // Only the low byte of the key is used, uppercased like the mnemonics.
    const char chKey = UpperChar(static_cast<char>(nChar & 0xFF));
    std::vector<CNUVControl*> arMatches;
    const int nCount = m_pControls->GetCount();
    // The search starts after the hot control and wraps. With 5 controls and index 3 hot, it
    // visits 4, 0, 1, 2, 3; with none hot it visits 0 to 4.
    for (int n = 1; n <= nCount; n++)
    {
        CNUVControl* pControl = m_pControls->GetAt((m_nSelected + n + nCount) % nCount);
        if (!pControl || !pControl->IsVisible() || !pControl->GetEnabled())
            continue;
        const CString strCaption = pControl->GetCaption();
        char chMnemonic = MnemonicOf(strCaption);
        // A caption without a mnemonic answers to its first character.
        if (!chMnemonic && !strCaption.IsEmpty())
            chMnemonic = strCaption[0];
        if (!chMnemonic)
            continue;
        if (UpperChar(chMnemonic) == chKey)
            arMatches.push_back(pControl);
    }
    if (arMatches.empty())
        return FALSE;
    // With several matches, the first after the hot one becomes hot without running, so pressing
    // the key again steps to the next.
    if (arMatches.size() > 1)
    {
        SetSelected(arMatches.front()->GetIndex(), TRUE);
        return TRUE;
    }
    SetSelected(arMatches.front()->GetIndex(), TRUE);
    ClickControl(arMatches.front(), TRUE);
    return TRUE;
}

void CNUVCommandBar::DoPropExchange(CNUVPropExchange* pPX)
{
    // Fields are read only from schemas new enough to hold them; older data leaves the defaults
    // given.
    const int nSchema = pPX->GetSchema();
    pPX->ExchangeInt("Type", m_nType, nuvBarTypeNormal);
    pPX->ExchangeInt("Position", m_nPosition, nuvBarTop);
    pPX->ExchangeUInt("BarID", m_nBarID, 0);
    pPX->ExchangeDWord("Flags", m_dwFlags, 0);
    pPX->ExchangeDWord("Style", m_dwStyle, 0);
    pPX->ExchangeString("Title", m_strTitle, "");
    pPX->ExchangeBool("Customizable", m_bCustomizable, TRUE);
    pPX->ExchangeInt("MRUWidth", m_nMRUWidth, 0);
    if (nSchema > 2)
        pPX->ExchangeSize("IconSize", m_szIconSize, CSize(0, 0));
    if (nSchema > 17)
    {
        pPX->ExchangeSize("ButtonSize", m_szButtonSize, CSize(0, 0));
        pPX->ExchangeInt("ShowTextBelowIcons", m_nShowTextBelowIcons, 2);
        pPX->ExchangeBool("EnableAnimation", m_bAnimation, FALSE);
    }
    if (nSchema > 18)
        pPX->ExchangeInt("DefaultButtonStyle", m_nDefaultButtonStyle, 0);
    // A loaded position or type outside the known values aborts loading with an archive exception.
    if (pPX->IsLoading() && (!NUVIsValidBarPosition(m_nPosition) || (m_nType != nuvBarTypeNormal && m_nType != nuvBarTypePopup)))
        AfxThrowArchiveException(CArchiveException::badIndex);
    // The controls live in their own section and are left alone when it is missing.
    CNUVPropExchangePtr ptrControls = pPX->OpenSection("Controls");
    if (ptrControls)
        m_pControls->DoPropExchange(ptrControls.Get());
}
