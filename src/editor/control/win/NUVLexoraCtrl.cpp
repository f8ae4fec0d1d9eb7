#include "editor/control/win/NUVLexoraCtrl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "common/win/NUVDrawHelpers.h"
#include "editor/control/NUVLexoraPaintManager.h"
#include "editor/control/win/NUVLexoraGdiCanvas.h"
#include "editor/control/win/NUVLexoraGdiMeasure.h"
#include "editor/control/win/NUVLexoraWinPaintManager.h"
#include "editor/text/NUVLexoraLineMarksManager.h"
#include "framework/base/TickSource.h"
#include "framework/win/SplitterWnd.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CNUVLexoraCtrl, CWnd)

namespace
{
// The configuration file beside the program.
CString GetDefaultConfigFile()
{
    char szPath[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, szPath, MAX_PATH);
    CString strPath(szPath, static_cast<int>(n < MAX_PATH ? n : 0));
    const int nSlash = strPath.ReverseFind('\\');
    return (nSlash >= 0 ? strPath.Left(nSlash + 1) : CString()) + "Lexora.ini";
}
}

CNUVLexoraCtrl::CNUVLexoraCtrl() : CNUVLexoraCtrlCore(this, new CNUVLexoraWinPaintManager())
{
    m_Options.m_strConfigFile = GetDefaultConfigFile();
    RegisterWindowClass();
}

CNUVLexoraCtrl::~CNUVLexoraCtrl()
{
    // The window goes first (its destruction stops the parser and drops the subscriptions).
    if (m_hWnd && ::IsWindow(m_hWnd))
        DestroyWindow();
    ShutDown();
}

BOOL CNUVLexoraCtrl::RegisterWindowClass()
{
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    WNDCLASSA wc = {};
    if (::GetClassInfoA(hInstance, c_pszWindowClass, &wc))
        return TRUE;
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
    if (pBuffer)
        SetTextBuffer(pBuffer);
    m_Options.m_bEnableHorzScrollBar = m_Options.m_bEnableHorzScrollBar && bHorzScrollBar;
    m_Options.m_bEnableVertScrollBar = m_Options.m_bEnableVertScrollBar && bVertScrollBar;
    m_hWndParent = pParentWnd ? pParentWnd->m_hWnd : nullptr;
    DWORD dwStyle = WS_CHILD | WS_VISIBLE;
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
    if (!pWin)
        return;
    CNUVLexoraCtrlCore::SetPaintManager(pWin);
    if (m_ptrLayoutMeasure)
        m_ptrLayoutMeasure->SetPaintManager(pWin);
    UpdateGutterWidth();
    if (m_hWnd)
        Invalidate(FALSE);
}

BOOL CNUVLexoraCtrl::SetFont(const LOGFONTA* pLogFont, BOOL bUpdateProfile)
{
    NUV_LOGFONT lf;
    if (pLogFont)
        std::memcpy(static_cast<void*>(&lf), pLogFont, sizeof(lf));
    const BOOL bResult = GetPaintManager()->SetFont(pLogFont ? &lf : nullptr, bUpdateProfile);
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
        CClientDC dc(this);
        m_dcLayout.CreateCompatibleDC(&dc);
    }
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
    CRect rc(0, 0, 100, 100);
    if (m_hWnd)
        CWnd::GetClientRect(&rc);
    return rc;
}

BOOL CNUVLexoraCtrl::SendNotifyToParent(NUV_NMHDR& hdr, LRESULT& lResult)
{
    lResult = 0;
    const HWND hWndParent = m_hWndParent ? m_hWndParent : (m_hWnd ? ::GetParent(m_hWnd) : nullptr);
    if (!hWndParent || !::IsWindow(hWndParent) || !m_hWnd)
        return FALSE;
    static_assert(sizeof(NUV_NMHDR) == sizeof(NMHDR) && offsetof(NUV_NMHDR, code) == offsetof(NMHDR, code), "NMHDR layout");
    hdr.hwndFrom = m_hWnd;
    // The margin's paint names no child id.
    hdr.idFrom = hdr.code == static_cast<UINT>(NUV_ECN_PAINTMARGIN) ? 0 : static_cast<uintptr_t>(GetDlgCtrlID());
    lResult = ::SendMessageA(hWndParent, WM_NOTIFY, static_cast<WPARAM>(hdr.idFrom), reinterpret_cast<LPARAM>(&hdr));
    return TRUE;
}

void CNUVLexoraCtrl::Redraw(BOOL bNow)
{
    if (!m_hWnd)
        return;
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
    if (!hWndShared && (UsesParentScrollBars() || !(GetStyle() & (bVert ? WS_VSCROLL : WS_HSCROLL))))
        return;
    const HWND hWndBar = hWndShared ? hWndShared : m_hWnd;
    const int nBar = hWndShared ? SB_CTL : (bVert ? SB_VERT : SB_HORZ);
    SCROLLINFO si = {};
    si.cbSize = sizeof(si);
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = info.nMin;
    si.nMax = info.bEnabled ? info.nMax : info.nMin;
    si.nPage = static_cast<UINT>(std::max(0, info.nPage));
    si.nPos = info.nPos;
    ::SetScrollInfo(hWndBar, nBar, &si, TRUE);
    ::EnableScrollBar(hWndBar, nBar, info.bEnabled ? ESB_ENABLE_BOTH : ESB_DISABLE_BOTH);
}

void CNUVLexoraCtrl::ShowScrollBars(BOOL bHorz, BOOL bVert)
{
    if (!m_hWnd)
        return;
    const DWORD dwWanted = (bHorz ? WS_HSCROLL : 0) | (bVert ? WS_VSCROLL : 0);
    if ((GetStyle() & (WS_HSCROLL | WS_VSCROLL)) == dwWanted)
        return;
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
    if (!m_bCaretCreated || sz != m_szCaret)
    {
        if (m_bCaretCreated)
            ::DestroyCaret();
        m_bCaretCreated = ::CreateCaret(m_hWnd, nullptr, sz.cx, sz.cy);
        m_szCaret = sz;
        if (m_bCaretCreated)
            ::ShowCaret(m_hWnd);
    }
    m_ptCaret = pRect->TopLeft();
    ::SetCaretPos(m_ptCaret.x, m_ptCaret.y);
    if (m_bImeActive)
        m_Imm.MoveCompositionWindow(m_hWnd, POINT{m_ptCaret.x, m_ptCaret.y});
}

INUVTextMeasure* CNUVLexoraCtrl::GetLayoutMeasure()
{
    return m_ptrLayoutMeasure.get();
}

void CNUVLexoraCtrl::UpdateImeState()
{
    m_bImeActive = m_Imm.IsIME(::GetKeyboardLayout(0));
    if (!m_bImeActive || !m_hWnd)
        return;
    LOGFONTA lf;
    std::memcpy(&lf, &GetPaintManager()->GetLogFont(), sizeof(lf));
    m_Imm.SetCompositionFont(m_hWnd, lf);
}

// Painting.

BOOL CNUVLexoraCtrl::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CNUVLexoraCtrl::OnPaint()
{
    const DWORD dwStart = ::GetTickCount();
    CPaintDC dc(this);
    CRect rcClient;
    CWnd::GetClientRect(&rcClient);
    const CSize szClient(std::max(1, rcClient.Width()), std::max(1, rcClient.Height()));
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
        if (!m_bmpCache.GetSafeHandle() || m_szCache != szClient)
        {
            m_bmpCache.DeleteObject();
            m_bmpCache.CreateCompatibleBitmap(dc.GetSafeHdc(), szClient.cx, szClient.cy);
            m_szCache = szClient;
        }
        const HGDIOBJ hOld = dcMem.SelectObject(&m_bmpCache);
        {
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
    RecordPaintTime(dwNow >= dwStart ? dwNow - dwStart : dwStart - dwNow);
}

void CNUVLexoraCtrl::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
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
    HandleActivate(nState != WA_INACTIVE);
}

void CNUVLexoraCtrl::OnTimer(UINT_PTR nIDEvent)
{
    HandleTimer(static_cast<UINT>(nIDEvent));
}

void CNUVLexoraCtrl::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    const BOOL bCtrl = (::GetKeyState(VK_CONTROL) & 0x8000) != 0;
    if (!OnCaretKey(nChar, bCtrl))
        CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

UINT CNUVLexoraCtrl::OnGetDlgCode()
{
    return c_nDlgCode;
}

void CNUVLexoraCtrl::OnLButtonDown(UINT, CPoint point)
{
    SetFocus();
    NotifySelectionReset();
    if (m_Options.m_bEnableSelMargin && m_rcMargin.PtInRect(point))
    {
        // A click in the selection margin: the parent's, or a breakpoint toggled on the row.
        int nRow = 1, nCharPos = 1, nVisibleRow = 1, nDispCol = 1;
        HitTest(point, -1, nRow, nCharPos, nVisibleRow, nDispCol);
        if (NotifyMarginClick(nRow, nDispCol) <= 0 && GetTextBuffer())
        {
            GetTextBuffer()->GetMarksManager()->ToggleLineMark(nRow, NUV_LINEMARK_BREAKPOINT);
            MoveCaretTo(nRow, 1, /*bNotify=*/TRUE, /*bEnsureVisible=*/FALSE);
            Invalidate(FALSE);
        }
    }
    else
        HandleLButtonDown(point);
    NotifyMouseEvent(NUV_ECN_MOUSELDOWN, point);
}

void CNUVLexoraCtrl::OnLButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonUp(nFlags, point);
    NotifyMouseEvent(NUV_ECN_MOUSELUP, point);
}

void CNUVLexoraCtrl::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    CWnd::OnLButtonDblClk(nFlags, point);
    NotifyMouseEvent(NUV_ECN_MOUSELDOUBLE, point);
}

void CNUVLexoraCtrl::OnRButtonDown(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonDown(nFlags, point);
    NotifyMouseEvent(NUV_ECN_MOUSERDOWN, point);
}

void CNUVLexoraCtrl::OnRButtonUp(UINT nFlags, CPoint point)
{
    CWnd::OnRButtonUp(nFlags, point);
    NotifyMouseEvent(NUV_ECN_MOUSERUP, point);
}

void CNUVLexoraCtrl::OnMouseMove(UINT nFlags, CPoint point)
{
    CWnd::OnMouseMove(nFlags, point);
    NotifyMouseEvent(NUV_ECN_MOUSEMOVED, point);
}

LRESULT CNUVLexoraCtrl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message)
    {
    case WM_SETFONT:
    {
        LOGFONTA lf = {};
        if (wParam && ::GetObjectA(reinterpret_cast<HFONT>(wParam), sizeof(lf), &lf) == sizeof(lf))
            SetFont(&lf, /*bUpdateProfile=*/FALSE);
        return 0;
    }
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(GetWinPaintManager()->GetTextFont());
    case WM_INPUTLANGCHANGE:
    {
        const LRESULT lResult = CWnd::WindowProc(message, wParam, lParam);
        UpdateImeState();
        if (m_bImeActive)
            PlaceCaret();
        return lResult;
    }
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}
