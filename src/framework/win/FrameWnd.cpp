/*
 * Implements a frame window that holds a client or view window under AFX_IDW_PANE_FIRST, with
 * control bars around it, a menu, an accelerator table and a status-bar prompt. Creation runs
 * LoadFrame or Create, then CreateEx, then OnCreate, which creates the view through OnCreateClient
 * and CreateView and then lays it out. Layout is done at once by RecalcLayout, or deferred with
 * DelayRecalcLayout to OnIdleUpdateCmdUI. Commands go to the active view, then the frame, then the
 * application. Closing asks the document or application first; OnNcDestroy ends the message loop
 * when the frame is the main window. CWaitCursor shares one nesting count across all its objects.
 */
#include "framework/win/FrameWnd.h"

#include <algorithm>

#include "framework/win/ControlBar.h"
#include "framework/win/DC.h"
#include "framework/win/Document.h"
#include "framework/win/Menu.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CFrameWnd, CWnd)

BEGIN_MESSAGE_MAP(CFrameWnd, CWnd)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_CAPS, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_NUM, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_SCRL, OnUpdateKeyIndicator)
    ON_UPDATE_COMMAND_UI(ID_VIEW_STATUS_BAR, OnUpdateControlBarMenu)
    ON_COMMAND_EX(ID_VIEW_STATUS_BAR, OnBarCheck)
    ON_MESSAGE(WM_SETMESSAGESTRING, OnSetMessageString)
    ON_MESSAGE(WM_POPMESSAGESTRING, OnPopMessageString)
END_MESSAGE_MAP()

CFrameWnd::~CFrameWnd()
{
    // The frame owns the table loaded by LoadAccelTable.
    if (m_hAccelTable)
        ::DestroyAcceleratorTable(m_hAccelTable);
    // While a window is still attached, its menu goes with it. OnDestroy normally handles the
    // default menu and clears this field.
    if (m_hMenuDefault && !m_hWnd)
        ::DestroyMenu(m_hMenuDefault);
}

BOOL CFrameWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // A class set by the caller is kept; otherwise one with double-click messages, the arrow
    // cursor and the module's icon is registered.
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr,
                                        ::LoadIconA(::GetModuleHandleA(nullptr), MAKEINTRESOURCEA(1)));
    return TRUE;
}

BOOL CFrameWnd::LoadAccelTable(LPCTSTR pszResourceName)
{
    // Only the first table is kept; later calls load nothing and return FALSE.
    if (m_hAccelTable)
        return FALSE;
    m_hAccelTable = ::LoadAcceleratorsA(::GetModuleHandleA(nullptr), pszResourceName);
    return m_hAccelTable != nullptr;
}

BOOL CFrameWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    CString strFullString;
    // The resource string may hold several newline-separated parts; only the first becomes the
    // title, so "Editor\nDoc" gives "Editor".
    if (strFullString.LoadString(nIDResource))
    {
        const int nLine = strFullString.Find('\n');
        m_strTitle = nLine >= 0 ? strFullString.Left(nLine) : strFullString;
    }
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    const HICON hIcon = ::LoadIconA(hInstance, MAKEINTRESOURCEA(nIDResource));
    LPCTSTR pszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr, hIcon);
    const RECT rcDefault = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    // A menu name is passed only when a resource of that id and type exists, so frames without a
    // menu still get created.
    const LPCTSTR pszMenu = ::FindResourceA(hInstance, MAKEINTRESOURCEA(nIDResource), MAKEINTRESOURCEA(4)) ? MAKEINTRESOURCEA(nIDResource) : nullptr;
    if (!Create(pszClass, m_strTitle, dwDefaultStyle, rcDefault, pParentWnd, pszMenu, 0, pContext))
        return FALSE;
    // A missing accelerator table does not fail the frame.
    LoadAccelTable(MAKEINTRESOURCEA(nIDResource));
    return TRUE;
}

BOOL CFrameWnd::Create(LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                       LPCTSTR pszMenuName, DWORD dwExStyle, CCreateContext* pContext)
{
    HMENU hMenu = nullptr;
    // Windows with WS_CHILD take no menu, so none is loaded for them.
    if (pszMenuName && !(dwStyle & WS_CHILD))
        hMenu = ::LoadMenuA(::GetModuleHandleA(nullptr), pszMenuName);
    // Copying first keeps the name intact when it points into m_strTitle, which is overwritten
    // next.
    const CString strWindowName(pszWindowName);   // may point into m_strTitle
    m_strTitle = strWindowName;
    // A left of CW_USEDEFAULT with a right of 0 keeps the default size; otherwise {10,20,410,320}
    // gives 400 by 300.
    const int cx = rect.right == 0 && rect.left == CW_USEDEFAULT ? CW_USEDEFAULT : rect.right - rect.left;
    const int cy = rect.bottom == 0 && rect.top == CW_USEDEFAULT ? CW_USEDEFAULT : rect.bottom - rect.top;
    if (!CreateEx(dwExStyle, pszClassName, strWindowName, dwStyle, rect.left, rect.top, cx, cy,
                  pParentWnd ? pParentWnd->m_hWnd : nullptr, hMenu, pContext))
    {
        // A menu never attached to a window would be lost, so it is destroyed here.
        if (hMenu)
            ::DestroyMenu(hMenu);
        return FALSE;
    }
    // Recorded only on success; OnUpdateFrameMenu falls back to it and OnDestroy frees it.
    m_hMenuDefault = hMenu;
    return TRUE;
}

int CFrameWnd::OnCreate(LPCREATESTRUCT lpcs)
{
    if (CWnd::OnCreate(lpcs) == -1)
        return -1;
    // The context given to CreateEx comes back as the creation parameters.
    auto* pContext = static_cast<CCreateContext*>(lpcs->lpCreateParams);
    if (!OnCreateClient(lpcs, pContext))
        return -1;
    RecalcLayout();
    return 0;
}

BOOL CFrameWnd::OnCreateClient(LPCREATESTRUCT, CCreateContext* pContext)
{
    // Without a view class, no client is made and creation still succeeds.
    if (pContext && pContext->m_pNewViewClass)
        return CreateView(pContext, AFX_IDW_PANE_FIRST) != nullptr;
    return TRUE;
}

CWnd* CFrameWnd::CreateView(CCreateContext* pContext, UINT nID)
{
    auto* pView = static_cast<CWnd*>(pContext->m_pNewViewClass->CreateObject());
    if (!pView)
        return nullptr;
    const RECT rcEmpty = {0, 0, 0, 0};
    // The view is created empty; RecalcLayout sizes it under its pane id.
    if (!pView->Create(nullptr, nullptr, WS_CHILD | WS_VISIBLE, rcEmpty, this, nID, pContext))
        return nullptr;   // the view deleted itself with its window
    return pView;
}

void CFrameWnd::InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible)
{
    // If no view is active yet, the first pane becomes active without activation notifications.
    if (!m_pViewActive)
    {
        CWnd* pPane = GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
        if (pPane && pPane->IsKindOf(RUNTIME_CLASS(CView)))
            SetActiveView(static_cast<CView*>(pPane), FALSE);
    }
    SendMessageToDescendants(WM_INITIALUPDATE, 0, 0, TRUE);
    if (bMakeVisible)
    {
        // Passing -1 lets ActivateFrame pick the show command.
        ActivateFrame(-1);
        if (m_pViewActive)
            m_pViewActive->OnActivateView(TRUE, m_pViewActive, m_pViewActive);
    }
    // Frames are numbered before the title is built so the title can carry ":n".
    if (pDoc)
        pDoc->UpdateFrameCounts();
    OnUpdateFrameTitle(TRUE);
}

void CFrameWnd::ActivateFrame(int nCmdShow)
{
    // With -1, a hidden frame is shown normally and a minimized one is restored; a visible one is
    // only brought to the top.
    if (nCmdShow == -1)
    {
        if (!IsWindowVisible())
            nCmdShow = SW_SHOWNORMAL;
        else if (IsIconic())
            nCmdShow = SW_RESTORE;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    BringWindowToTop();
}

void CFrameWnd::SetActiveView(CView* pViewNew, BOOL bNotify)
{
    CView* pViewOld = m_pViewActive;
    if (pViewOld == pViewNew)
        return;
    // During the old view's deactivation the frame reports no active view; the new one is set
    // before its own notification.
    m_pViewActive = nullptr;
    if (pViewOld && bNotify)
        pViewOld->OnActivateView(FALSE, pViewNew, pViewOld);
    m_pViewActive = pViewNew;
    if (pViewNew && bNotify)
        pViewNew->OnActivateView(TRUE, pViewNew, pViewOld);
}

CDocument* CFrameWnd::GetActiveDocument()
{
    CView* pView = GetActiveView();
    return pView ? pView->GetDocument() : nullptr;
}

HWND CFrameWnd::GetClientWindow() const
{
    return ::GetDlgItem(m_hWnd, AFX_IDW_PANE_FIRST);
}

void CFrameWnd::AddControlBar(CControlBar* pBar)
{
    // Duplicates are ignored, so each bar is laid out once.
    if (!m_listControlBars.Find(pBar))
        m_listControlBars.AddTail(pBar);
}

void CFrameWnd::RemoveControlBar(CControlBar* pBar)
{
    const POSITION pos = m_listControlBars.Find(pBar);
    if (pos)
        m_listControlBars.RemoveAt(pos);
}

namespace
{
// Moves a window only when its place changes, so that an unchanged layout repaints nothing.
void PlaceWindow(HWND hWnd, const CRect& rc)
{
    RECT rcNow = {};
    ::GetWindowRect(hWnd, &rcNow);
    POINT pt = {rcNow.left, rcNow.top};
    ::ScreenToClient(::GetParent(hWnd), &pt);
    // Compares the position in the parent's client coordinates and the size against the target.
    if (pt.x == rc.left && pt.y == rc.top && rcNow.right - rcNow.left == rc.Width() && rcNow.bottom - rcNow.top == rc.Height())
        return;
    ::MoveWindow(hWnd, rc.left, rc.top, rc.Width(), rc.Height(), TRUE);
}
}

void CFrameWnd::RecalcLayout(BOOL)
{
    // Guards against a nested layout started while bars are being placed.
    if (m_bInRecalcLayout || !m_hWnd)
        return;
    m_bInRecalcLayout = TRUE;
    // A layout now satisfies any request made through DelayRecalcLayout.
    m_nIdleFlags &= ~idleLayout;
    CRect rc;
    GetClientRect(&rc);
    // Bars are cut from the client rectangle in list order. Example: in 800x600, a 30-high top bar
    // takes rows 0-30, then a 100-wide left bar takes 0-100 of rows 30-600, and the client gets
    // 100-800 by 30-600.
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
    {
        CControlBar* pBar = m_listControlBars.GetNext(pos);
        if (!pBar->IsWindow() || !pBar->IsWindowVisible())
            continue;
        const DWORD dwAlign = pBar->GetBarStyle() & CBRS_ALIGN_ANY;
        if (dwAlign & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT))
        {
            const CSize sz = pBar->CalcDynamicLayout(rc.Height(), LM_VERTDOCK | LM_STRETCH);
            // The width is held to what remains: a bar asking for 200 with 150 left gets 150.
            const int cx = std::clamp(static_cast<int>(sz.cx), 0, std::max(0, rc.Width()));
            if (dwAlign & CBRS_ALIGN_LEFT)
            {
                PlaceWindow(pBar->m_hWnd, CRect(rc.left, rc.top, rc.left + cx, rc.bottom));
                rc.left += cx;
            }
            else
            {
                PlaceWindow(pBar->m_hWnd, CRect(rc.right - cx, rc.top, rc.right, rc.bottom));
                rc.right -= cx;
            }
            continue;
        }
        // Bars without left or right alignment are laid out horizontally; those without
        // CBRS_ALIGN_TOP go to the bottom.
        const CSize sz = pBar->CalcDynamicLayout(rc.Width(), LM_HORZ | LM_HORZDOCK | LM_STRETCH);
        const int cy = std::clamp(static_cast<int>(sz.cy), 0, std::max(0, rc.Height()));
        if (dwAlign & CBRS_ALIGN_TOP)
        {
            PlaceWindow(pBar->m_hWnd, CRect(rc.left, rc.top, rc.right, rc.top + cy));
            rc.top += cy;
        }
        else
        {
            PlaceWindow(pBar->m_hWnd, CRect(rc.left, rc.bottom - cy, rc.right, rc.bottom));
            rc.bottom -= cy;
        }
    }
    // Bars that take all the space leave an empty, not inverted, client rectangle.
    if (rc.bottom < rc.top)
        rc.bottom = rc.top;
    if (rc.right < rc.left)
        rc.right = rc.left;
    if (const HWND hClient = GetClientWindow())
        PlaceWindow(hClient, rc);
    m_bInRecalcLayout = FALSE;
}

void CFrameWnd::DelayRecalcLayout(BOOL)
{
    m_nIdleFlags |= idleLayout;
}

void CFrameWnd::OnSize(UINT nType, int, int)
{
    // A minimized frame is not laid out.
    if (nType != SIZE_MINIMIZED)
        RecalcLayout();
}

BOOL CFrameWnd::OnEraseBkgnd(CDC* pDC)
{
    // The client window covers the frame: nothing to erase.
    if (GetClientWindow())
        return TRUE;
    return CWnd::OnEraseBkgnd(pDC);
}

void CFrameWnd::OnSetFocus(CWnd* pOldWnd)
{
    // Focus is handed to the active view while its window exists.
    if (m_pViewActive && m_pViewActive->IsWindow())
        m_pViewActive->SetFocus();
    else
        CWnd::OnSetFocus(pOldWnd);
}

void CFrameWnd::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CWnd::OnActivate(nState, pWndOther, bMinimized);
    CView* pActiveView = GetActiveView();
    // If this frame has no active view, the view of the frame GetActiveFrame returns is told.
    if (!pActiveView && GetActiveFrame() != this)
        pActiveView = GetActiveFrame()->GetActiveView();
    if (pActiveView)
        pActiveView->OnActivateFrame(nState, this);
}

void CFrameWnd::OnClose()
{
    CWinApp* pApp = AfxGetApp();
    // The main window consults all documents through the application instead of one.
    CDocument* pDocument = pApp && pApp->m_pMainWnd == this ? nullptr : GetActiveDocument();
    if (pDocument && !pDocument->CanCloseFrame(this))
        return;
    if (pApp && pApp->m_pMainWnd == this)
    {
        // The main window: every document must agree before anything closes.
        if (!pApp->SaveAllModified())
            return;
        pApp->CloseAllDocuments(FALSE);
        // Closing documents may already have destroyed the main window and cleared m_pMainWnd;
        // DestroyWindow must not follow.
        if (!pApp->m_pMainWnd)
            return;
    }
    else if (pDocument)
    {
        // The document's last frame closes the document itself.
        BOOL bOtherFrame = FALSE;
        // Stops at the first view shown in another frame.
        for (POSITION pos = pDocument->GetFirstViewPosition(); pos && !bOtherFrame;)
            bOtherFrame = pDocument->GetNextView(pos)->GetParentFrame() != this;
        if (!bOtherFrame)
        {
            // OnCloseDocument destroys this frame too, so DestroyWindow is skipped.
            pDocument->OnCloseDocument();
            return;
        }
        pDocument->PreCloseFrame(this);
    }
    DestroyWindow();
}

void CFrameWnd::OnDestroy()
{
    for (POSITION pos = m_listControlBars.GetHeadPosition(); pos;)
        m_listControlBars.GetNext(pos)->DetachFromFrame();
    m_listControlBars.RemoveAll();
    // The menu in use goes with the window; the default menu is ours to delete.
    const HMENU hMenu = GetMenu();
    if (m_hMenuDefault && hMenu != m_hMenuDefault)
        ::DestroyMenu(m_hMenuDefault);
    // Cleared so the destructor does not destroy it again.
    m_hMenuDefault = nullptr;
    CWnd::OnDestroy();
}

void CFrameWnd::OnNcDestroy()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp && pApp->m_pMainWnd == this)
    {
        // Cleared before the quit message so nothing refers to the dying main window.
        pApp->m_pMainWnd = nullptr;
        ::PostQuitMessage(0);
    }
    CWnd::OnNcDestroy();
}

void CFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    CDocument* pDocument = GetActiveDocument();
    // The document title is used only when requested and a document is active; otherwise the
    // frame's own title is shown.
    UpdateFrameTitleForDocument(bAddToTitle && pDocument ? pDocument->GetTitle().GetString() : nullptr);
}

void CFrameWnd::UpdateFrameTitleForDocument(LPCTSTR pszDocName)
{
    CString strText;
    if (!pszDocName || !*pszDocName)
        strText = m_strTitle;
    else
    {
        CString strDoc(pszDocName);
        // Example: document "Report", window 2, frame "Editor" gives "Editor - Report:2", or
        // "Report:2 - Editor" with FWS_PREFIXTITLE.
        if (m_nWindow > 0)
            strDoc.AppendFormat(":%d", m_nWindow);
        if (GetStyle() & FWS_PREFIXTITLE)
            strText = m_strTitle.IsEmpty() ? strDoc : strDoc + " - " + m_strTitle;
        else
            strText = m_strTitle.IsEmpty() ? strDoc : m_strTitle + " - " + strDoc;
    }
    // An unchanged title is not set again.
    if (GetWindowText() != strText)
        SetWindowText(strText);
}

void CFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // A null alternative falls back to the default menu.
    const HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu && GetMenu() != hMenu)
        SetMenu(hMenu);
}

CWnd* CFrameWnd::GetMessageBar()
{
    // The frame's own bar before a deeper one: a document frame inside the MDI client has a bar
    // with the same id.
    if (const HWND hBar = ::GetDlgItem(m_hWnd, AFX_IDW_STATUS_BAR))
    {
        if (CWnd* pBar = FromHandlePermanent(hBar))
            return pBar;
    }
    return GetDescendantWindow(AFX_IDW_STATUS_BAR, TRUE);
}

void CFrameWnd::SetMessageText(LPCTSTR pszText)
{
    // A null text becomes "", because a zero lParam would mean "show by id".
    SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(pszText ? pszText : ""));
}

void CFrameWnd::SetMessageText(UINT nID)
{
    SendMessage(WM_SETMESSAGESTRING, nID, 0);
}

LRESULT CFrameWnd::OnSetMessageString(WPARAM wParam, LPARAM lParam)
{
    // The previous id is returned so a caller can restore it.
    const UINT nIDLast = m_nIDLastMessage;
    CString strMessage;
    // Text wins over an id; with neither, the bar is cleared.
    if (lParam)
        strMessage = reinterpret_cast<LPCTSTR>(lParam);
    else if (wParam)
        GetMessageString(static_cast<UINT>(wParam), strMessage);
    // Text records 0, so OnIdleUpdateCmdUI later sees a difference and restores the tracked
    // prompt.
    m_nIDLastMessage = lParam ? 0 : static_cast<UINT>(wParam);
    if (CWnd* pBar = GetMessageBar())
        pBar->SendMessage(WM_SETMESSAGESTRING, 0, reinterpret_cast<LPARAM>(strMessage.GetString()));
    return static_cast<LRESULT>(nIDLast);
}

LRESULT CFrameWnd::OnPopMessageString(WPARAM, LPARAM)
{
    m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    return OnSetMessageString(AFX_IDS_IDLEMESSAGE, 0);
}

void CFrameWnd::GetMessageString(UINT nID, CString& strMessage) const
{
    CString strFull;
    strFull.LoadString(nID);
    const int nLine = strFull.Find('\n');
    // Only the part before the first newline is shown.
    strMessage = nLine >= 0 ? strFull.Left(nLine) : strFull;
}

void CFrameWnd::OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu)
{
    // Flags of 0xFFFF with no menu handle return the idle prompt; separators and popups show
    // nothing (id 0); any other item shows its own prompt.
    if (nFlags == 0xFFFF && !hSysMenu)
        m_nIDTracking = AFX_IDS_IDLEMESSAGE;
    else if (!(nFlags & (MF_SEPARATOR | MF_POPUP)))
        m_nIDTracking = nItemID;
    else
        m_nIDTracking = 0;
    SetMessageText(m_nIDTracking);
    CWnd::OnMenuSelect(nItemID, nFlags, hSysMenu);
}

void CFrameWnd::OnInitMenuPopup(HMENU hPopupMenu, UINT nIndex, BOOL bSysMenu)
{
    if (bSysMenu)
    {
        CWnd::OnInitMenuPopup(hPopupMenu, nIndex, bSysMenu);
        return;
    }
    // Menu items are updated along the active frame's route rather than this frame's.
    AfxUpdateMenuFromRoute(hPopupMenu, GetActiveFrame(), m_bAutoMenuEnable);
}

void CFrameWnd::OnDropFiles(HDROP hDropInfo)
{
    SetActiveWindow();
    CWinApp* pApp = AfxGetApp();
    // The index 0xFFFFFFFF asks for the number of dropped files.
    const UINT nFiles = ::DragQueryFileA(hDropInfo, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < nFiles && pApp; i++)
    {
        char szFile[MAX_PATH * 2];
        // An entry whose name cannot be read is skipped.
        if (::DragQueryFileA(hDropInfo, i, szFile, sizeof(szFile)))
            pApp->OpenDocumentFile(szFile);
    }
    ::DragFinish(hDropInfo);
}

LRESULT CFrameWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM)
{
    // A pending layout runs before the flags are cleared.
    if (m_nIdleFlags & idleLayout)
        RecalcLayout();
    m_nIdleFlags &= ~(idleLayout | idleNotify);
    OnUpdateControlBars();
    // Back to the prompt being tracked (normally "Ready") once something else was shown.
    if (m_nIDTracking != m_nIDLastMessage && GetMessageBar())
        SetMessageText(m_nIDTracking);
    return 0;
}

void CFrameWnd::OnUpdateControlBars()
{
}

void CFrameWnd::OnUpdateKeyIndicator(CCmdUI* pCmdUI)
{
    int nVirtKey = VK_CAPITAL;
    if (pCmdUI->m_nID == ID_INDICATOR_NUM)
        nVirtKey = VK_NUMLOCK;
    else if (pCmdUI->m_nID == ID_INDICATOR_SCRL)
        nVirtKey = VK_SCROLL;
    // The key state's low bit is its toggle, so the indicator is enabled while the lock is on.
    pCmdUI->Enable(::GetKeyState(nVirtKey) & 1);
}

void CFrameWnd::OnUpdateControlBarMenu(CCmdUI* pCmdUI)
{
    // The command id is also the bar's child window id.
    CWnd* pBar = GetDescendantWindow(static_cast<int>(pCmdUI->m_nID), TRUE);
    pCmdUI->Enable(pBar != nullptr);
    pCmdUI->SetCheck(pBar && pBar->IsWindowVisible());
}

BOOL CFrameWnd::OnBarCheck(UINT nID)
{
    CWnd* pBar = GetDescendantWindow(static_cast<int>(nID), TRUE);
    if (!pBar)
        return FALSE;
    // SW_SHOWNA shows without activating; the layout runs again so the client gives or takes the
    // bar's space.
    pBar->ShowWindow(pBar->IsWindowVisible() ? SW_HIDE : SW_SHOWNA);
    RecalcLayout();
    return TRUE;
}

BOOL CFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // Only keyboard messages are checked; a matching accelerator consumes the message.
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable &&
        ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
        return TRUE;
    return CWnd::PreTranslateMessage(pMsg);
}

BOOL CFrameWnd::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    // The active view first (it passes the command on to its document), then the frame, then the application.
    CView* pView = GetActiveView();
    if (pView && pView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    CWinApp* pApp = AfxGetApp();
    return pApp && pApp->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

namespace
{
int g_nWaitCursorCount = 0;
HCURSOR g_hcurWaitRestore = nullptr;
}

CWaitCursor::CWaitCursor()
{
    // Nested waits share one count; only the outermost one sets the cursor and saves the previous
    // one.
    if (g_nWaitCursorCount++ == 0)
        g_hcurWaitRestore = ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}

CWaitCursor::~CWaitCursor()
{
    // The last one to leave restores the saved cursor, or the arrow if none was saved.
    if (--g_nWaitCursorCount == 0)
        ::SetCursor(g_hcurWaitRestore ? g_hcurWaitRestore : ::LoadCursor(nullptr, IDC_ARROW));
}

void CWaitCursor::Restore()
{
    // Puts the wait cursor back after something else changed it, but only while a wait is active.
    if (g_nWaitCursorCount > 0)
        ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
}
