/*
 * Binds the platform-free editor body to a Win32 child window. Window messages arrive through
 * WindowProc, which counts nested input handlers, and the On... handlers pass them to the body's
 * Handle... calls with the keyboard state read at that moment. In the other direction, the body
 * calls the host methods here to notify the parent with WM_NOTIFY, set the window's own or a
 * splitter's shared scroll bars, place the caret, run timers, set the cursor, capture the mouse
 * and use the clipboard. Painting draws the whole client area into a cached bitmap the client's
 * size and copies it to the screen. The layout DC and its measurer exist only from OnCreate to
 * OnDestroy; outside that span GetLayoutMeasure returns null.
 */
#include "editor/control/win/NUVLexoraCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/win/NUVDrawHelpers.h"
#include "editor/control/NUVLexoraPaintManager.h"
#include "editor/control/win/NUVLexoraClipboard.h"
#include "editor/control/win/NUVLexoraGdiCanvas.h"
#include "editor/control/win/NUVLexoraGdiMeasure.h"
#include "editor/control/win/NUVLexoraWinPaintManager.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "framework/base/TickSource.h"
#include "framework/win/SplitterWnd.h"
#include "framework/win/FrameworkIds.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CNUVLexoraCtrl, CWnd)

BEGIN_MESSAGE_MAP(CNUVLexoraCtrl, CWnd)
    ON_COMMAND(ID_EDIT_UNDO, OnEditUndo)
    ON_COMMAND(ID_EDIT_REDO, OnEditRedo)
    ON_COMMAND(ID_EDIT_CUT, OnEditCut)
    ON_COMMAND(ID_EDIT_COPY, OnEditCopy)
    ON_COMMAND(ID_EDIT_PASTE, OnEditPaste)
    ON_COMMAND(ID_EDIT_SELECT_ALL, OnEditSelectAll)
    ON_COMMAND(CNUVLexoraCtrlCore::c_nCmdMoveHere, OnMoveHere)
    ON_COMMAND(CNUVLexoraCtrlCore::c_nCmdCopyHere, OnCopyHere)
END_MESSAGE_MAP()

namespace
{
// The configuration file beside the program.
CString GetDefaultConfigFile()
{
    char szPath[MAX_PATH] = {};
    // GetModuleFileNameA returns MAX_PATH when the path was cut short; that case and a failure (0)
    // both give an empty path.
    const DWORD n = ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    CString strPath(szPath, static_cast<int>(n < MAX_PATH ? n : 0));
    const int nSlash = strPath.ReverseFind('\\');
    // With an empty path there is no slash, so the result is the bare relative name "Lexora.ini";
    // for "C:\Tools\ed.exe" it is "C:\Tools\Lexora.ini".
    return (nSlash >= 0 ? strPath.Left(nSlash + 1) : CString()) + "Lexora.ini";
}
}

CNUVLexoraCtrl::CNUVLexoraCtrl() : CNUVLexoraCtrlCore(this, new CNUVLexoraWinPaintManager())
{
    // Set before any window exists, so the first load of options can find the file.
    m_Options.m_strConfigFile = GetDefaultConfigFile();
    // Called for every instance, but RegisterWindowClass returns early once the class exists in
    // this module.
    RegisterWindowClass();
}

CNUVLexoraCtrl::~CNUVLexoraCtrl()
{
    // The window goes first (its destruction stops the parser and drops the subscriptions).
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    // Also covers a control whose window was never created, where OnDestroy never ran.
    ShutDown();
}

BOOL CNUVLexoraCtrl::RegisterWindowClass()
{
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    // A class found in this module means an earlier control registered it, which counts as
    // success.
    if (::GetClassInfoA(hInstance, c_pszWindowClass, &wc))
        return TRUE;
    // CS_DBLCLKS is needed for OnLButtonDblClk to get double clicks at all; the redraw styles
    // repaint the whole window on a resize.
    wc.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = hInstance;
    wc.hCursor = ::LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));   // IDC_ARROW
    wc.lpszClassName = c_pszWindowClass;
    return AfxRegisterClass(&wc);
}

BOOL CNUVLexoraCtrl::Create(CWnd* pParentWnd, BOOL bHorzScrollBar, BOOL bVertScrollBar, CNUVLexoraBufferManager* pBuffer,
                            CCreateContext* pContext, UINT nID)
{
    (void)pContext;
    // The buffer is put in place before the window is created, so OnCreate and InitializeControl
    // already see it.
    if (pBuffer)
        SetTextBuffer(pBuffer);
    // The flags can only switch a bar off: an option already FALSE stays FALSE even when TRUE is
    // passed.
    m_Options.m_bEnableHorzScrollBar = m_Options.m_bEnableHorzScrollBar && bHorzScrollBar;
    m_Options.m_bEnableVertScrollBar = m_Options.m_bEnableVertScrollBar && bVertScrollBar;
    m_hWndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    DWORD dwStyle = WS_CHILD | WS_VISIBLE;
    // When the parent's bars serve this control, the window gets no bars of its own.
    if (!UsesParentScrollBars())
    {
        if (m_Options.m_bEnableVertScrollBar)
            dwStyle |= WS_VSCROLL;
        if (m_Options.m_bEnableHorzScrollBar)
            dwStyle |= WS_HSCROLL;
    }
    const RECT rc = {0, 0, 100, 100};
    return CWnd::CreateEx(c_dwExStyle, c_pszWindowClass, "", dwStyle, rc, pParentWnd, nID);
}

CNUVLexoraWinPaintManager* CNUVLexoraCtrl::GetWinPaintManager() const
{
    return static_cast<CNUVLexoraWinPaintManager*>(GetPaintManager());
}

void CNUVLexoraCtrl::SetPaintManager(CNUVLexoraPaintManager* pPaintManager)
{
    // Only a paint manager with GDI resources can paint this window.
    auto* pWin = dynamic_cast<CNUVLexoraWinPaintManager*>(pPaintManager);
    // Any other kind of manager is ignored and the current one stays.
    if (!pWin)
        return;
    CNUVLexoraCtrlCore::SetPaintManager(pWin);
    // The measurer must measure with the new manager's fonts, or layout widths would disagree with
    // painting.
    if (m_ptrLayoutMeasure)
        m_ptrLayoutMeasure->SetPaintManager(pWin);
    UpdateGutterWidth();
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CNUVLexoraCtrl::SetFont(const LOGFONTA* pLogFont, BOOL bUpdateProfile)
{
    NUV_LOGFONT lf;
    // The copy relies on NUV_LOGFONT having LOGFONTA's layout; null asks the manager for its
    // default font.
    if (pLogFont)
        std::memcpy(static_cast<void*>(&lf), pLogFont, sizeof(lf));
    const BOOL bResult = GetPaintManager()->SetFont(pLogFont ? &lf : nullptr, bUpdateProfile);
    // Cached rows are dropped and the metrics refreshed first; the gutter, scroll bars and caret
    // are recomputed after them.
    m_DrawTextProcessor.InvalidateRows();
    if (m_ptrLayoutMeasure)
        m_DrawTextProcessor.SetMetrics(m_ptrLayoutMeasure->GetMetrics());
    UpdateGutterWidth();
    UpdateImeState();
    UpdateScrollBars();
    PlaceCaret();
    if (m_hWnd)
        Invalidate(FALSE);
    return bResult;
}

// Creation and destruction.

int CNUVLexoraCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    {
        // The client DC is scoped so it is released as soon as the compatible memory DC exists;
        // m_dcLayout outlives it.
        CClientDC dc(this);
        m_dcLayout.CreateCompatibleDC(&dc);
    }
    // The measurer is built before InitializeControl, which may need to lay out text.
    m_ptrLayoutMeasure = std::make_unique<CNUVLexoraGdiMeasure>(m_dcLayout.GetSafeHdc(), GetWinPaintManager());
    m_DrawTextProcessor.SetMetrics(m_ptrLayoutMeasure->GetMetrics());
    InitializeControl();
    return 0;
}

void CNUVLexoraCtrl::InitializeControl()
{
    CNUVLexoraCtrlCore::InitializeControl();
    UpdateImeState();
    UpdateScrollBars();
}

void CNUVLexoraCtrl::OnDestroy()
{
    // Shuts the body down first, then the caret; the measurer is reset before the DC whose handle
    // it holds is deleted.
    ShutDown();
    SetCaret(nullptr);
    if (m_bCaretCreated)
    {
        ::DestroyCaret();
        m_bCaretCreated = FALSE;
    }
    m_ptrLayoutMeasure.reset();
    m_dcLayout.DeleteDC();
    m_bmpCache.DeleteObject();
    CWnd::OnDestroy();
}

// The host's side.

CRect CNUVLexoraCtrl::GetClientArea() const
{
    // Without a window a 100 by 100 area is reported, the same as Create's first size.
    CRect rc(0, 0, 100, 100);
    if (m_hWnd)
        CWnd::GetClientRect(&rc);
    return rc;
}

BOOL CNUVLexoraCtrl::SendNotifyToParent(NUV_NMHDR& hdr, LRESULT& lResult)
{
    lResult = 0;
    // Falls back to the window's actual parent when Create was given none.
    const HWND hWndParent = m_hWndParent ? m_hWndParent : (m_hWnd ? ::GetParent(m_hWnd) : nullptr);
    if (!hWndParent || !::IsWindow(hWndParent) || !m_hWnd)
        return FALSE;
    // The assertion lets the body's NUV_NMHDR be passed where Windows expects an NMHDR.
    static_assert(sizeof(NUV_NMHDR) == sizeof(NMHDR) && offsetof(NUV_NMHDR, code) == offsetof(NMHDR, code), "NMHDR layout");
    hdr.hwndFrom = m_hWnd;
    // The margin's paint names no child id.
    hdr.idFrom = hdr.code == static_cast<UINT>(NUV_ECN_PAINTMARGIN) ? 0 : static_cast<uintptr_t>(GetDlgCtrlID());
    // TRUE means the message was sent; lResult carries the parent's answer.
    lResult = ::SendMessageA(hWndParent, WM_NOTIFY, static_cast<WPARAM>(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
    return TRUE;
}

void CNUVLexoraCtrl::Redraw(BOOL bNow)
{
    if (!m_hWnd)
        return;
    // bNow paints synchronously; otherwise the area is only invalidated, without an erase.
    if (bNow)
        ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    else
        ::InvalidateRect(m_hWnd, nullptr, FALSE);
}

BOOL CNUVLexoraCtrl::IsInSplitter() const
{
    auto* pView = dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hWndParent));
    return pView && pView->GetParentSplitter();
}

HWND CNUVLexoraCtrl::GetSharedScrollBar(int nBar) const
{
    if (!UsesParentScrollBars())
        return nullptr;
    auto* pView = dynamic_cast<CView*>(CWnd::FromHandlePermanent(m_hWndParent));
    return pView ? pView->GetScrollBarCtrl(nBar) : nullptr;
}

void CNUVLexoraCtrl::SetScrollBar(BOOL bVert, const NUV_SCROLLBAR_INFO& info)
{
    if (!m_hWnd)
        return;
    // In a splitter the shared bar of the pane's row (column) shows the state; else the own bar.
    const HWND hWndShared = GetSharedScrollBar(bVert ? SB_VERT : SB_HORZ);
    // No shared bar, and either the parent's bars are used or the window lacks this bar's style:
    // there is nothing to set.
    if (!hWndShared && (UsesParentScrollBars() || !(GetStyle() & (bVert ? WS_VSCROLL : WS_HSCROLL))))
        return;
    const HWND hWndBar = hWndShared ? hWndShared : m_hWnd;
    // A splitter's shared bar is a scroll-bar control, addressed with SB_CTL.
    const int nBar = hWndShared ? SB_CTL : (bVert ? SB_VERT : SB_HORZ);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = info.nMin;
    // A disabled bar gets an empty range: nMin 0, nMax 500, disabled, is set as 0 to 0;
    // SIF_DISABLENOSCROLL keeps it shown but disabled instead of hidden.
    si.nMax = info.bEnabled ? info.nMax : info.nMin;
    // A negative page is clamped to 0 because nPage is unsigned.
    si.nPage = static_cast<UINT>(std::max(0, info.nPage));
    si.nPos = info.nPos;
    // Most keys leave the bars as they are: a bar is set and redrawn only when its state changed.
    SCROLLINFO siNow = {};
    siNow.cbSize = sizeof(siNow);
    siNow.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    SCROLLBARINFO sbi = {};
    sbi.cbSize = sizeof(sbi);
    // A control bar reports its state under OBJID_CLIENT; a window's own bars under OBJID_VSCROLL
    // or OBJID_HSCROLL.
    const LONG idObject = hWndShared ? OBJID_CLIENT : (bVert ? OBJID_VSCROLL : OBJID_HSCROLL);
    // rgstate[0] holds the whole bar's state; the bar is skipped only when range, page, position
    // and enabled state all match.
    if (::GetScrollInfo(hWndBar, nBar, &siNow) && ::GetScrollBarInfo(hWndBar, idObject, &sbi) && siNow.nMin == si.nMin &&
        siNow.nMax == si.nMax && siNow.nPage == si.nPage && siNow.nPos == si.nPos &&
        !(sbi.rgstate[0] & STATE_SYSTEM_UNAVAILABLE) == !!info.bEnabled)
        return;
    ::SetScrollInfo(hWndBar, nBar, &si, TRUE);
    ::EnableScrollBar(hWndBar, nBar, info.bEnabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void CNUVLexoraCtrl::ShowScrollBars(BOOL bHorz, BOOL bVert)
{
    if (!m_hWnd)
        return;
    const DWORD dwWanted = (bHorz ? WS_HSCROLL : 0) | (bVert ? WS_VSCROLL : 0);
    // Returning early when the style already matches avoids a needless frame change and relayout.
    if ((GetStyle() & (WS_HSCROLL | WS_VSCROLL)) == dwWanted)
        return;
    // SWP_FRAMECHANGED makes the system recompute the non-client area after the style change.
    ModifyStyle(WS_HSCROLL | WS_VSCROLL, dwWanted, SWP_FRAMECHANGED);
    ::ShowScrollBar(m_hWnd, SB_HORZ, bHorz);
    ::ShowScrollBar(m_hWnd, SB_VERT, bVert);
}

void CNUVLexoraCtrl::StartTimer(UINT nId, UINT nElapseMs)
{
    if (m_hWnd)
        CWnd::SetTimer(nId, nElapseMs);
}

void CNUVLexoraCtrl::StopTimer(UINT nId)
{
    if (m_hWnd)
        CWnd::KillTimer(nId);
}

void CNUVLexoraCtrl::SetCaret(const CRect* pRect)
{
    if (!m_hWnd)
        return;
    if (!pRect)
    {
        if (m_bCaretCreated)
        {
            ::DestroyCaret();
            m_bCaretCreated = FALSE;
        }
        return;
    }
    const CSize sz(pRect->Width(), pRect->Height());
    // The caret is recreated only on the first call or when its size changes; a move alone just
    // sets its position.
    if (!m_bCaretCreated || sz != m_szCaret)
    {
        if (m_bCaretCreated)
            ::DestroyCaret();
        m_bCaretCreated = ::CreateCaret(m_hWnd, nullptr, sz.cx, sz.cy);
        m_szCaret = sz;
        // A newly created caret is hidden, so it is shown once here.
        if (m_bCaretCreated)
            ::ShowCaret(m_hWnd);
    }
    m_ptCaret = pRect->TopLeft();
    ::SetCaretPos(m_ptCaret.x, m_ptCaret.y);
    // While an input method is active, its composition window follows the caret.
    if (m_bImeActive)
        m_Imm.MoveCompositionWindow(m_hWnd, POINT{m_ptCaret.x, m_ptCaret.y});
}

INUVTextMeasure* CNUVLexoraCtrl::GetLayoutMeasure()
{
    return m_ptrLayoutMeasure.get();
}

void CNUVLexoraCtrl::UpdateImeState()
{
    // Reads the current thread's keyboard layout.
    m_bImeActive = m_Imm.IsIME(::GetKeyboardLayout(0));
    if (!m_bImeActive || !m_hWnd)
        return;
    LOGFONTA lf;
    // Gives the input method the editor's font so composition text matches; the copy relies on the
    // same LOGFONT layout as in SetFont.
    std::memcpy(&lf, &GetPaintManager()->GetLogFont(), sizeof(lf));
    m_Imm.SetCompositionFont(m_hWnd, lf);
}

// Painting.

BOOL CNUVLexoraCtrl::OnEraseBkgnd(CDC*)
{
    // Reports the background as erased: OnPaint covers every pixel from the bitmap, so an erase
    // would only flicker.
    return TRUE;
}

void CNUVLexoraCtrl::OnPaint()
{
    const DWORD dwStart = ::GetTickCount();
    CPaintDC dc(this);
    CRect rcClient;
    CWnd::GetClientRect(&rcClient);
    // Each side is at least 1, so a zero-size client still gets a valid bitmap.
    const CSize szClient(std::max(1, rcClient.Width()), std::max(1, rcClient.Height()));
    // While printing freezes the window, the last picture is copied as it is, with no drawing and
    // no caret placement.
    if (m_bPrintFreeze && m_bmpCache.GetSafeHandle())
    {
        CDC dcMem;
        dcMem.CreateCompatibleDC(&dc);
        const HGDIOBJ hOld = dcMem.SelectObject(&m_bmpCache);
        dc.BitBlt(0, 0, m_szCache.cx, m_szCache.cy, &dcMem, 0, 0, SRCCOPY);
        dcMem.SelectObject(hOld);
    }
    else
    {
        CDC dcMem;
        dcMem.CreateCompatibleDC(&dc);
        // The bitmap is remade only when missing or of another size, so ordinary paints reuse it.
        if (!m_bmpCache.GetSafeHandle() || m_szCache != szClient)
        {
            m_bmpCache.DeleteObject();
            m_bmpCache.CreateCompatibleBitmap(dc.GetSafeHdc(), szClient.cx, szClient.cy);
            m_szCache = szClient;
        }
        const HGDIOBJ hOld = dcMem.SelectObject(&m_bmpCache);
        {
            // The canvas is scoped so it is finished before the disabled-colour mapping and the
            // copy to the screen.
            CNUVLexoraGdiCanvas canvas(dcMem.GetSafeHdc(), GetWinPaintManager());
            Draw(canvas, rcClient);
        }
        if (!IsWindowEnabled())
            CNUVDrawHelpers::MapPixels(dcMem.GetSafeHdc(), CRect(0, 0, szClient.cx, szClient.cy), &CNUVLexoraPaintManager::GetDisabledColor);
        dc.BitBlt(0, 0, szClient.cx, szClient.cy, &dcMem, 0, 0, SRCCOPY);
        dcMem.SelectObject(hOld);
        PlaceCaret();
    }
    const DWORD dwNow = ::GetTickCount();
    // The elapsed milliseconds of this paint go to the body.
    RecordPaintTime(dwNow >= dwStart ? dwNow - dwStart : dwStart - dwNow);
}

void CNUVLexoraCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // Dropping the bitmap frees it at once; while printing is frozen this also ends the frozen
    // picture, since that branch needs the bitmap.
    m_bmpCache.DeleteObject();
    HandleSize();
}

// Scrolling and input.

int CNUVLexoraCtrl::GetTrackPos(int nBar, UINT nSBCode, UINT nPos, const CWnd* pScrollBar) const
{
    // The message's position has 16 bits: a thumb's position is read in full from the bar (a
    // splitter's shared bar when the message came from one).
    if (nSBCode != SB_THUMBTRACK && nSBCode != SB_THUMBPOSITION)
        return static_cast<int>(nPos);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_TRACKPOS;
    // A scroll bar passed with the message is a splitter's shared bar, read as a control; a failed
    // read falls back to the 16-bit nPos.
    const BOOL bCtl = pScrollBar && pScrollBar->m_hWnd;
    return ::GetScrollInfo(bCtl ? pScrollBar->m_hWnd : m_hWnd, bCtl ? SB_CTL : nBar, &si) ? si.nTrackPos : static_cast<int>(nPos);
}

void CNUVLexoraCtrl::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    HandleVScroll(static_cast<int>(nSBCode), GetTrackPos(SB_VERT, nSBCode, nPos, pScrollBar));
}

void CNUVLexoraCtrl::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    HandleHScroll(static_cast<int>(nSBCode), GetTrackPos(SB_HORZ, nSBCode, nPos, pScrollBar));
}

BOOL CNUVLexoraCtrl::OnMouseWheel(UINT, short zDelta, CPoint)
{
    HandleMouseWheel(zDelta);
    // TRUE marks the wheel as handled, so it is not passed to the parent.
    return TRUE;
}

void CNUVLexoraCtrl::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    HandleSetFocus();
}

void CNUVLexoraCtrl::OnKillFocus(CWnd* pNewWnd)
{
    CWnd::OnKillFocus(pNewWnd);
    HandleKillFocus();
}

void CNUVLexoraCtrl::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    // WA_ACTIVE and WA_CLICKACTIVE both count as activation.
    HandleActivate(nState != WA_INACTIVE);
}

void CNUVLexoraCtrl::OnTimer(UINT_PTR nIDEvent)
{
    HandleTimer(static_cast<UINT>(nIDEvent));
}

void CNUVLexoraCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys the body does not take get the default handling.
    if (!HandleKeyDown(nChar, IsKeyDown(VK_CONTROL), IsKeyDown(VK_SHIFT)))
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CNUVLexoraCtrl::OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    CWnd::OnKeyUp(nChar, nRepCnt, nFlags);
    // Ctrl decides between the copy and the move cursor of a drag.
    CPoint pt;
    ::GetCursorPos(AsPOINT(&pt));
    ScreenToClient(&pt);
    UpdateMouseCursor(pt, IsKeyDown(VK_CONTROL));
}

void CNUVLexoraCtrl::OnChar(UINT nChar, UINT, UINT)
{
    // Characters with Alt come as WM_SYSCHAR; Alt held here is AltGr (Ctrl+Alt), which types.
    HandleChar(nChar, IsKeyDown(VK_CONTROL), IsKeyDown(VK_MENU), IsKeyDown(VK_SHIFT));
}

UINT CNUVLexoraCtrl::OnGetDlgCode()
{
    // Asks the dialog manager to leave arrows, Tab and characters to the control.
    return c_nDlgCode;
}

UINT CNUVLexoraCtrl::MouseFlags(UINT nFlags)
{
    UINT n = 0;
    if (nFlags & MK_SHIFT)
        n |= c_nMouseShift;
    if (nFlags & MK_CONTROL)
        n |= c_nMouseCtrl;
    // Mouse flags have no Alt bit, so Alt is read from the keyboard state.
    if (IsKeyDown(VK_MENU))
        n |= c_nMouseAlt;
    return n;
}

void CNUVLexoraCtrl::OnLButtonDown(UINT nFlags, CPoint point)
{
    HandleLButtonDown(point, MouseFlags(nFlags));
}

void CNUVLexoraCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    // A button-up that arrives without focus, drag or running selection, for example after focus
    // moved elsewhere mid-click, only ends the capture.
    if (::GetFocus() == m_hWnd || IsDragging() || m_Selection.m_bSelectingRunning)
        HandleLButtonUp(point, MouseFlags(nFlags));
    else
        HandleCaptureLost();
}

void CNUVLexoraCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    HandleLButtonDblClk(point, MouseFlags(nFlags));
}

void CNUVLexoraCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    HandleRButtonDown(point, MouseFlags(nFlags));
}

void CNUVLexoraCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    // Without a drag the capture goes now; the context menu (WM_CONTEXTMENU) follows either way.
    if (!IsDragging() && ::GetCapture() == m_hWnd)
        ::ReleaseCapture();
    CWnd::OnRButtonUp(nFlags, point);
    NotifyMouseEvent(NUV_ECN_MOUSERUP, point);
}

void CNUVLexoraCtrl::OnContextMenu(CWnd* pWnd, CPoint pos)
{
    (void)pWnd;
    CPoint ptClient = pos;
    // (-1, -1) means the menu key or Shift+F10; that point is not converted.
    if (pos.x != -1 || pos.y != -1)
        ScreenToClient(&ptClient);
    // A right-button drag shows its own move or copy menu here, and no context menu follows.
    if (HandleDragMenu(ptClient, IsKeyDown(VK_CONTROL)))
        return;
    CRect rcClient;
    GetClientRect(&rcClient);
    if (pos.x == -1 && pos.y == -1)
    {
        // From the keyboard: at the caret, or the window's centre when the caret is off screen.
        ptClient = m_ptCaret;
        if (!rcClient.PtInRect(ptClient))
            ptClient = rcClient.CenterPoint();
        pos = ptClient;
        ClientToScreen(&pos);
    }
    // Clicks outside the client area, or a control with no parent to ask, show no menu.
    if (!rcClient.PtInRect(ptClient) || !m_hWndParent)
        return;
    ::HideCaret(m_hWnd);
    ::SendMessageA(m_hWndParent, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(m_hWnd), MAKELPARAM(pos.x, pos.y));
    // The parent's menu handling may have destroyed the window, so the handle is checked before
    // showing the caret again.
    if (m_hWnd)
        ::ShowCaret(m_hWnd);
}

void CNUVLexoraCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    HandleMouseMove(point, MouseFlags(nFlags));
}

BOOL CNUVLexoraCtrl::OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message)
{
    // Outside the client area, borders and bars keep the system's cursors.
    if (nHitTest != HTCLIENT)
        return CWnd::OnSetCursor(pWnd, nHitTest, message);
    CPoint pt;
    ::GetCursorPos(AsPOINT(&pt));
    ScreenToClient(&pt);
    UpdateMouseCursor(pt, IsKeyDown(VK_CONTROL));
    return TRUE;
}

void CNUVLexoraCtrl::OnCaptureChanged(CWnd* pWnd)
{
    CWnd::OnCaptureChanged(pWnd);
    // Capture lost to another window or to none ends any selection or drag.
    if (!pWnd || pWnd->m_hWnd != m_hWnd)
        HandleCaptureLost();
}

void CNUVLexoraCtrl::OnCancelMode()
{
    CWnd::OnCancelMode();
    HandleCaptureLost();
    // Capture is released here if the body's handling left it held.
    if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

// The host's mouse, clipboard and menu.

void CNUVLexoraCtrl::SetMouseCursor(ENUVLexoraCursor eCursor)
{
    const CNUVLexoraWinPaintManager* pPaint = GetWinPaintManager();
    // The arrow is kept for the Arrow value and any value not listed; a null handle leaves the
    // cursor as it is.
    HCURSOR hCursor = pPaint->GetArrowCursor();
    switch (eCursor)
    {
    case ENUVLexoraCursor::IBeam: hCursor = pPaint->GetBeamCursor(); break;
    case ENUVLexoraCursor::LineSelect: hCursor = pPaint->GetLineSelectCursor(); break;
    case ENUVLexoraCursor::DragMove: hCursor = pPaint->GetDragMoveCursor(); break;
    case ENUVLexoraCursor::DragCopy: hCursor = pPaint->GetDragCopyCursor(); break;
    case ENUVLexoraCursor::No: hCursor = pPaint->GetNoCursor(); break;
    default: break;
    }
    if (hCursor)
        ::SetCursor(hCursor);
}

void CNUVLexoraCtrl::CaptureMouse(BOOL bCapture)
{
    if (!m_hWnd)
        return;
    if (bCapture)
        ::SetCapture(m_hWnd);
    else if (::GetCapture() == m_hWnd)
        ::ReleaseCapture();
}

BOOL CNUVLexoraCtrl::HasMouseCapture() const
{
    return m_hWnd && ::GetCapture() == m_hWnd;
}

void CNUVLexoraCtrl::TakeFocus()
{
    if (m_hWnd && ::GetFocus() != m_hWnd)
        ::SetFocus(m_hWnd);
}

void CNUVLexoraCtrl::ReportClipboardBusy()
{
    CString strText;
    // Without the string resource an English message is used.
    if (!strText.LoadString(c_nIdsClipboardBusy))
        strText = "The clipboard is in use by another program. Please try again.";
    ::MessageBeep(MB_ICONWARNING);
    ::MessageBoxA(m_hWnd ? ::GetAncestor(m_hWnd, GA_ROOT) : nullptr, strText, AfxGetAppName(), MB_OK | MB_ICONWARNING);
}

BOOL CNUVLexoraCtrl::SetClipboardText(std::string_view text, BOOL bColumn)
{
    // A wait cursor shows while the clipboard may be retried for a while.
    const HCURSOR hOld = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));   // IDC_WAIT
    // Without a buffer, code page 0 asks for the system's code page.
    const UINT nCodePage = GetTextBuffer() ? GetTextBuffer()->GetCodePage() : 0;
    const BOOL bDone = NUVSetClipboardText(m_hWnd, text, bColumn, nCodePage);
    ::SetCursor(hOld);
    if (!bDone)
        ReportClipboardBusy();
    return bDone;
}

BOOL CNUVLexoraCtrl::GetClipboardText(CString& strText, BOOL& bColumn)
{
    // No text on the clipboard returns FALSE at once, without opening it and without the busy
    // message.
    if (!::IsClipboardFormatAvailable(CF_TEXT) && !::IsClipboardFormatAvailable(CF_UNICODETEXT))
        return FALSE;
    const HCURSOR hOld = ::SetCursor(::LoadCursorA(nullptr, MAKEINTRESOURCEA(32514)));   // IDC_WAIT
    const UINT nCodePage = GetTextBuffer() ? GetTextBuffer()->GetCodePage() : 0;
    const BOOL bDone = NUVGetClipboardText(m_hWnd, strText, bColumn, nCodePage);
    ::SetCursor(hOld);
    if (!bDone)
        ReportClipboardBusy();
    return bDone;
}

UINT CNUVLexoraCtrl::TrackDragMenu(const CPoint& pt)
{
    // The menu is built for each drag and destroyed after the choice.
    HMENU hMenu = ::CreatePopupMenu();
    if (!hMenu)
        return 0;
    auto text = [](UINT nId, const char* pszDefault) {
        CString str;
        if (!str.LoadString(nId))
            str = pszDefault;
        return str;
    };
    ::AppendMenuA(hMenu, MF_STRING, c_nCmdMoveHere, text(c_nIdsMoveHere, "&Move Here"));
    ::AppendMenuA(hMenu, MF_STRING, c_nCmdCopyHere, text(c_nIdsCopyHere, "&Copy Here"));
    ::AppendMenuA(hMenu, MF_SEPARATOR, 0, nullptr);
    ::AppendMenuA(hMenu, MF_STRING, c_nCmdCancel, text(c_nIdsCancelDrag, "C&ancel"));
    CPoint ptScreen = pt;
    ClientToScreen(&ptScreen);
    // TPM_RETURNCMD returns the chosen id, or 0 when the menu is dismissed; TPM_NONOTIFY keeps the
    // choice from also arriving as WM_COMMAND.
    const UINT nCmd = static_cast<UINT>(
        ::TrackPopupMenu(hMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, ptScreen.x, ptScreen.y, 0, m_hWnd, nullptr));
    ::DestroyMenu(hMenu);
    return nCmd;
}

void CNUVLexoraCtrl::DeferDeletion(std::function<void()> fnDelete)
{
    // With no handler running the host is deleted at once; after this the control must not be
    // touched.
    if (m_nHandlerDepth == 0)
    {
        fnDelete();
        return;
    }
    // Only one deletion is kept: a second call before the handlers return replaces the first.
    m_fnDeferredDelete = std::move(fnDelete);
}

LRESULT CNUVLexoraCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Keys, mouse messages, the context menu, commands and timers are the input that can lead to
    // the host's destruction.
    const BOOL bInput = (message >= WM_KEYFIRST && message <= WM_KEYLAST) || (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) ||
                        message == WM_CONTEXTMENU || message == WM_COMMAND || message == WM_TIMER;
    if (bInput)
    {
        // A host destroyed from inside this handler is deleted when the outermost handler returns.
        m_nHandlerDepth++;
        const LRESULT lResult = HandleMessage(message, wParam, lParam);
        if (--m_nHandlerDepth == 0 && m_fnDeferredDelete)
        {
            // The function is moved into a local first, since the member is destroyed along with
            // the object during the call.
            std::function<void()> fnDelete = std::move(m_fnDeferredDelete);
            fnDelete();   // this object is gone now
        }
        // lResult is a local, so returning it touches no member of the deleted object.
        return lResult;
    }
    return HandleMessage(message, wParam, lParam);
}

LRESULT CNUVLexoraCtrl::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFONT:
    {
        LOGFONTA lf = {};
        // The font is read back as a LOGFONT; an invalid handle or a short read leaves the font as
        // it was, and the profile is never written from this message.
        if (wParam && ::GetObjectA(reinterpret_cast<HFONT>(wParam), sizeof(lf), &lf) == sizeof(lf))
            SetFont(&lf, /*bUpdateProfile=*/FALSE);
        return 0;
    }
    case WM_GETFONT:
        // Answers with the paint manager's text font handle.
        return reinterpret_cast<LRESULT>(GetWinPaintManager()->GetTextFont());
    case WM_INPUTLANGCHANGE:
    {
        // Default processing runs first, so the new layout is in effect before the input method
        // state is read again.
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        UpdateImeState();
        // PlaceCaret moves the composition window to the caret for the new input method.
        if (m_bImeActive)
            PlaceCaret();
        return lResult;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
