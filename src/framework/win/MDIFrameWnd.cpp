/*
 * Implements the multi-document main frame and its document frames on top of the Win32 MDI client
 * window. The main frame creates the MDICLIENT child, finds the submenu that lists the windows,
 * and sends arrange and activate requests to the client as messages. Keys and commands go to the
 * active child before the main frame handles them itself. Each child is created by sending
 * WM_MDICREATE to the client, takes its creation context out of the MDI record in OnCreate, and on
 * WM_MDIACTIVATE swaps the client's menu, tells its active view and has the main frame refresh its
 * title. Default processing goes through DefFrameProc and DefMDIChildProc, so the client keeps its
 * own maximize and window-list handling.
 */
#include "framework/win/MDIFrameWnd.h"

#include <vector>

#include "framework/win/DocTemplate.h"
#include "framework/win/Document.h"
#include "framework/win/View.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CMDIFrameWnd, CFrameWnd)
IMPLEMENT_DYNCREATE(CMDIChildWnd, CFrameWnd)

namespace
{
// Command id of the first child window in the Window menu's window list; the MDI client numbers
// the entries upward from here, and OnCommand leaves menu commands at or above it to default
// processing.
constexpr UINT kFirstMDIChildID = 0xFF00;
}

BEGIN_MESSAGE_MAP(CMDIFrameWnd, CFrameWnd)
    ON_COMMAND(ID_WINDOW_NEW, OnWindowNew)
    ON_COMMAND_EX(ID_WINDOW_ARRANGE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_CASCADE, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_HORZ, OnMDIWindowCmd)
    ON_COMMAND_EX(ID_WINDOW_TILE_VERT, OnMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_ARRANGE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_CASCADE, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_HORZ, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_TILE_VERT, OnUpdateMDIWindowCmd)
    ON_UPDATE_COMMAND_UI(ID_WINDOW_NEW, OnUpdateMDIWindowCmd)
END_MESSAGE_MAP()

BOOL CMDIFrameWnd::OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext*)
{
    // The window list goes into the submenu that GetWindowMenuPopup finds in the frame's current
    // menu; with no such submenu the client gets null and keeps no list.
    return CreateClient(lpcs, GetWindowMenuPopup(GetMenu()));
}

BOOL CMDIFrameWnd::CreateClient(LPCREATESTRUCT, HMENU hWindowMenu)
{
    CLIENTCREATESTRUCT ccs = {};
    ccs.hWindowMenu = hWindowMenu;
    ccs.idFirstChild = kFirstMDIChildID;
    // The client is created at zero size and later placed by the frame's layout through
    // GetClientWindow; the CLIENTCREATESTRUCT is how it learns its window menu and first child id.
    m_hWndMDIClient = ::CreateWindowExA(WS_EX_CLIENTEDGE, "MDICLIENT", nullptr,
                                        WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS | WS_VSCROLL |
                                            WS_HSCROLL | MDIS_ALLCHILDSTYLES,
                                        0, 0, 0, 0, m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(AFX_IDW_PANE_FIRST)),
                                        ::GetModuleHandleA(nullptr), &ccs);
    return m_hWndMDIClient != nullptr;
}

HMENU CMDIFrameWnd::GetWindowMenuPopup(HMENU hMenuBar)
{
    if (!hMenuBar)
        return nullptr;
    const int nCount = ::GetMenuItemCount(hMenuBar);
    // Scans the top-level popups from last to first, so when two submenus hold window commands the
    // rightmost one wins.
    for (int i = nCount - 1; i >= 0; i--)
    {
        const HMENU hSub = ::GetSubMenu(hMenuBar, i);
        // Top-level command items have no submenu and are skipped.
        if (!hSub)
            continue;
        const int nItems = ::GetMenuItemCount(hSub);
        for (int j = 0; j < nItems; j++)
        {
            const UINT nID = ::GetMenuItemID(hSub, j);
            if (nID >= ID_WINDOW_NEW && nID <= ID_WINDOW_SPLIT)
                return hSub;
        }
    }
    return nullptr;
}

CMDIChildWnd* CMDIFrameWnd::MDIGetActive(BOOL* pbMaximized) const
{
    BOOL bMaximized = FALSE;
    // WM_MDIGETACTIVE returns the active child and writes its maximize state into bMaximized;
    // before the client exists there is no child.
    HWND hWnd = m_hWndMDIClient ? reinterpret_cast<HWND>(::SendMessageA(m_hWndMDIClient, WM_MDIGETACTIVE, 0,
                                                                         reinterpret_cast<LPARAM>(&bMaximized)))
                                : nullptr;
    // The flag is reported as FALSE when no child is active, whatever the message wrote.
    if (pbMaximized)
        *pbMaximized = hWnd ? bMaximized : FALSE;
    // Only windows attached to a framework object are found, and only CMDIChildWnd ones are
    // returned; a child of another class yields null.
    CWnd* pWnd = FromHandlePermanent(hWnd);
    return pWnd ? DYNAMIC_DOWNCAST(CMDIChildWnd, pWnd) : nullptr;
}

CFrameWnd* CMDIFrameWnd::GetActiveFrame()
{
    CMDIChildWnd* pChild = MDIGetActive();
    // With no document frame open, the main frame itself is the active frame.
    return pChild ? static_cast<CFrameWnd*>(pChild) : this;
}

CDocument* CMDIFrameWnd::GetActiveDocument()
{
    CMDIChildWnd* pChild = MDIGetActive();
    return pChild ? pChild->GetActiveDocument() : nullptr;
}

void CMDIFrameWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (!(GetStyle() & FWS_ADDTOTITLE))
        return;
    BOOL bMaximized = FALSE;
    CMDIChildWnd* pChild = MDIGetActive(&bMaximized);
    CDocument* pDocument = pChild ? pChild->GetActiveDocument() : nullptr;
    // A maximized child's title is shown by the MDI client after the frame's own title.
    if (bAddToTitle && pChild && !bMaximized && pDocument)
        UpdateFrameTitleForDocument(pDocument->GetTitle());
    else
        UpdateFrameTitleForDocument(nullptr);
}

void CMDIFrameWnd::OnUpdateFrameMenu(HMENU hMenuAlt)
{
    // While a child is active, its own choice of menu (hMenuAlt, its shared menu or the default)
    // decides; otherwise hMenuAlt or the default menu is installed here.
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild)
    {
        pChild->OnUpdateFrameMenu(TRUE, pChild, hMenuAlt);
        return;
    }
    const HMENU hMenu = hMenuAlt ? hMenuAlt : m_hMenuDefault;
    if (hMenu)
        ::SendMessageA(m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                       reinterpret_cast<LPARAM>(GetWindowMenuPopup(hMenu)));
    DrawMenuBar();
}

BOOL CMDIFrameWnd::PreTranslateMessage(MSG* pMsg)
{
    // The active child gets the first chance, so its document accelerators take precedence over
    // the frame's.
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild && pChild->PreTranslateMessage(pMsg))
        return TRUE;
    if (pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST)
    {
        if (m_hAccelTable && ::TranslateAcceleratorA(m_hWnd, m_hAccelTable, pMsg))
            return TRUE;
        // TranslateMDISysAccel turns keys such as Ctrl+F4 and Ctrl+F6 into system commands for the
        // active child; it acts only on key-down messages.
        if ((pMsg->message == WM_KEYDOWN || pMsg->message == WM_SYSKEYDOWN) && ::TranslateMDISysAccel(m_hWndMDIClient, pMsg))
            return TRUE;
    }
    return FALSE;
}

BOOL CMDIFrameWnd::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    // The active child's route is tried first; if nothing there handles the command, the frame's
    // own route runs.
    CMDIChildWnd* pChild = MDIGetActive();
    if (pChild && pChild->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CFrameWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL CMDIFrameWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The window list of the Window menu belongs to the MDI client.
    if (LOWORD(wParam) >= kFirstMDIChildID && lParam == 0)
        return FALSE;
    // lParam is zero for menu and accelerator commands, so lower ids and all control notifications
    // take the normal route.
    return CFrameWnd::OnCommand(wParam, lParam);
}

LRESULT CMDIFrameWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    // DefFrameProc, not DefWindowProc, lets the client resize with the frame, handle the
    // window-list commands and receive focus for the active child.
    return ::DefFrameProcA(m_hWnd, m_hWndMDIClient, message, wParam, lParam);
}

void CMDIFrameWnd::OnDestroy()
{
    CFrameWnd::OnDestroy();
}

void CMDIFrameWnd::OnWindowNew()
{
    // A new window needs a document to show: the active child's document and the template that
    // made it; with no active child or no template nothing happens.
    CMDIChildWnd* pActiveChild = MDIGetActive();
    CDocument* pDocument = pActiveChild ? pActiveChild->GetActiveDocument() : nullptr;
    CDocTemplate* pTemplate = pDocument ? pDocument->GetDocTemplate() : nullptr;
    if (!pTemplate)
        return;
    // The new frame is made for the same document, with the active child passed along;
    // InitialUpdateFrame then updates and shows it.
    CFrameWnd* pFrame = pTemplate->CreateNewFrame(pDocument, pActiveChild);
    if (pFrame)
        pTemplate->InitialUpdateFrame(pFrame, pDocument);
}

BOOL CMDIFrameWnd::OnMDIWindowCmd(UINT nID)
{
    switch (nID)
    {
    // Arrange lines up the minimized children, not the open ones.
    case ID_WINDOW_ARRANGE: ::SendMessageA(m_hWndMDIClient, WM_MDIICONARRANGE, 0, 0); break;
    case ID_WINDOW_CASCADE: MDICascade(); break;
    case ID_WINDOW_TILE_HORZ: MDITile(MDITILE_HORIZONTAL); break;
    case ID_WINDOW_TILE_VERT: MDITile(MDITILE_VERTICAL); break;
    // Any other id is reported as not handled.
    default: return FALSE;
    }
    return TRUE;
}

void CMDIFrameWnd::OnUpdateMDIWindowCmd(CCmdUI* pCmdUI)
{
    // Every window command, Window New included, is enabled only while a document frame is active.
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

CMDIFrameWnd* CMDIChildWnd::GetMDIFrame() const
{
    // A child's parent is the MDI client and the client's parent is the main frame, so two
    // GetParent steps reach it.
    const HWND hClient = ::GetParent(m_hWnd);
    CWnd* pFrame = FromHandlePermanent(hClient ? ::GetParent(hClient) : nullptr);
    // Null when the grandparent is not attached as a CMDIFrameWnd; the callers here check before
    // use.
    return pFrame ? DYNAMIC_DOWNCAST(CMDIFrameWnd, pFrame) : nullptr;
}

BOOL CMDIChildWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    cs.style |= WS_CHILD;
    return CFrameWnd::PreCreateWindow(cs);
}

BOOL CMDIChildWnd::LoadFrame(UINT nIDResource, DWORD dwDefaultStyle, CWnd* pParentWnd, CCreateContext* pContext)
{
    CString strFullString;
    // The title is the first line of the resource string; without such a string the title stays as
    // it was.
    if (strFullString.LoadString(nIDResource))
    {
        const int nLine = strFullString.Find('\n');
        m_strTitle = nLine >= 0 ? strFullString.Left(nLine) : strFullString;
    }
    // The parent defaults to the main window, which must be an MDI frame whose client already
    // exists.
    CWnd* pMainWnd = pParentWnd ? pParentWnd : AfxGetMainWnd();
    auto* pMDIFrame = pMainWnd ? DYNAMIC_DOWNCAST(CMDIFrameWnd, pMainWnd) : nullptr;
    if (!pMDIFrame || !pMDIFrame->m_hWndMDIClient)
    {
        // Failure deletes the object through PostNcDestroy, so a caller must not use it after
        // FALSE.
        PostNcDestroy();
        return FALSE;
    }
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    CREATESTRUCT cs = {};
    cs.style = static_cast<LONG>(dwDefaultStyle | WS_CHILD);
    // The window class carries the icon with the same resource id.
    cs.lpszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), nullptr,
                                    ::LoadIconA(hInstance, MAKEINTRESOURCEA(nIDResource)));
    if (!PreCreateWindow(cs))
    {
        PostNcDestroy();
        return FALSE;
    }
    MDICREATESTRUCTA mcs = {};
    mcs.szClass = cs.lpszClass;
    mcs.szTitle = m_strTitle;
    mcs.hOwner = hInstance;
    mcs.x = mcs.y = mcs.cx = mcs.cy = CW_USEDEFAULT;
    // WM_MDICREATE makes the child hidden and not maximized; it is shown further down, after its
    // menu and accelerators are set.
    mcs.style = static_cast<DWORD>(cs.style) & ~(WS_MAXIMIZE | WS_VISIBLE);
    // The context travels in the MDI record's lParam; OnCreate takes it out again.
    mcs.lParam = reinterpret_cast<LPARAM>(pContext);

    // The hook ties the new window to this object while WM_MDICREATE runs, so creation messages
    // reach the framework handlers; unhooking reports whether that happened.
    AfxHookWindowCreate(this);
    const HWND hWnd = reinterpret_cast<HWND>(::SendMessageA(pMDIFrame->m_hWndMDIClient, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mcs)));
    const BOOL bAttached = AfxUnhookWindowCreate();
    if (!hWnd)
    {
        if (!bAttached)
            PostNcDestroy();   // no window ever reached this object
        return FALSE;
    }
    if (pContext && pContext->m_pNewDocTemplate)
    {
        // The shared menu handle is used as it is, while the accelerators are copied below.
        m_hMenuShared = pContext->m_pNewDocTemplate->m_hMenuShared;
        m_hAccelTable = nullptr;
        if (HACCEL hAccel = pContext->m_pNewDocTemplate->m_hAccelTable)
        {
            // Each frame owns its table: copy the template's.
            const int nEntries = ::CopyAcceleratorTableA(hAccel, nullptr, 0);
            std::vector<ACCEL> arAccel(static_cast<size_t>(nEntries));
            ::CopyAcceleratorTableA(hAccel, arAccel.data(), nEntries);
            m_hAccelTable = ::CreateAcceleratorTableA(arAccel.data(), nEntries);
        }
    }
    // Only a visible request shows and activates the child; the WS_MAXIMIZE bit then picks
    // SW_SHOWMAXIMIZED.
    if (dwDefaultStyle & WS_VISIBLE)
    {
        ::BringWindowToTop(hWnd);
        ShowWindow((dwDefaultStyle & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED : SW_SHOWNORMAL);
        // After activation, WM_MDIREFRESHMENU makes the client reapply the menu and its window
        // list.
        pMDIFrame->MDIActivate(this);
        ::SendMessageA(pMDIFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
    }
    return TRUE;
}

int CMDIChildWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    // The creation data of an MDI child is the MDI record; its application part is the context.
    CREATESTRUCT cs = *lpCreateStruct;
    // The creation parameter of an MDI child points at the MDICREATESTRUCT sent with WM_MDICREATE;
    // its lParam is the context LoadFrame stored.
    auto* pMDI = static_cast<MDICREATESTRUCTA*>(lpCreateStruct->lpCreateParams);
    cs.lpCreateParams = pMDI ? reinterpret_cast<LPVOID>(pMDI->lParam) : nullptr;
    // A copy is passed, so the CREATESTRUCT the system supplied is left unchanged.
    return CFrameWnd::OnCreate(&cs);
}

BOOL CMDIChildWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    // The child is destroyed through its client, which updates its window list and menu as it
    // goes.
    MDIDestroy();
    return TRUE;
}

void CMDIChildWnd::ActivateFrame(int nCmdShow)
{
    // Read before ShowWindow changes it: a child that is already visible and normal is not shown
    // again.
    const BOOL bVisibleThen = (GetStyle() & WS_VISIBLE) != 0;
    CMDIFrameWnd* pFrame = GetMDIFrame();
    // With -1 the state is chosen: maximized if the active child is maximized or this one has
    // WS_MAXIMIZE, minimized if this one is minimized, normal if still hidden.
    if (nCmdShow == -1)
    {
        BOOL bMaximized = FALSE;
        if (pFrame)
            pFrame->MDIGetActive(&bMaximized);
        const DWORD dwStyle = GetStyle();
        if (bMaximized || (dwStyle & WS_MAXIMIZE))
            nCmdShow = SW_SHOWMAXIMIZED;
        else if (dwStyle & WS_MINIMIZE)
            nCmdShow = SW_SHOWMINIMIZED;
        else if (!bVisibleThen)
            nCmdShow = SW_SHOWNORMAL;
    }
    if (nCmdShow != -1)
        ShowWindow(nCmdShow);
    // Activation goes through the client, and WM_MDIREFRESHMENU then refreshes the menu.
    MDIActivate();
    if (pFrame)
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDIREFRESHMENU, 0, 0);
}

void CMDIChildWnd::OnUpdateFrameTitle(BOOL bAddToTitle)
{
    if (GetStyle() & FWS_ADDTOTITLE)
    {
        CDocument* pDocument = GetActiveDocument();
        // Example: document "Report" in the second of its windows (m_nWindow 2) gives the caption
        // "Report:2"; with m_nWindow 0 it is just "Report".
        CString strText = bAddToTitle && pDocument ? pDocument->GetTitle() : m_strTitle;
        if (m_nWindow > 0)
            strText.AppendFormat(":%d", m_nWindow);
        // Set only on change, so an unchanged caption is not redrawn.
        if (GetWindowText() != strText)
            SetWindowText(strText);
    }
    // The main frame follows, since its own title depends on the active child's document.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(bAddToTitle);
}

void CMDIChildWnd::OnUpdateFrameMenu(BOOL bActivate, CWnd* pActivateWnd, HMENU hMenuAlt)
{
    CMDIFrameWnd* pFrame = GetMDIFrame();
    if (!pFrame)
        return;
    HMENU hMenu = nullptr;
    // On activation hMenuAlt wins, then the shared menu, then the default; when another child is
    // activating, that child's own call sets the menu, so nothing is installed here.
    if (bActivate)
        hMenu = hMenuAlt ? hMenuAlt : (m_hMenuShared ? m_hMenuShared : pFrame->m_hMenuDefault);
    else if (!pActivateWnd)
        hMenu = pFrame->m_hMenuDefault;   // the last document window goes
    if (hMenu)
        ::SendMessageA(pFrame->m_hWndMDIClient, WM_MDISETMENU, reinterpret_cast<WPARAM>(hMenu),
                       reinterpret_cast<LPARAM>(pFrame->GetWindowMenuPopup(hMenu)));
    pFrame->DrawMenuBar();
}

BOOL CMDIChildWnd::PreTranslateMessage(MSG* pMsg)
{
    // Document accelerators act in the context of the main frame, which has the menu.
    CMDIFrameWnd* pFrame = GetMDIFrame();
    return pMsg->message >= WM_KEYFIRST && pMsg->message <= WM_KEYLAST && m_hAccelTable && pFrame &&
           ::TranslateAcceleratorA(pFrame->m_hWnd, m_hAccelTable, pMsg);
}

LRESULT CMDIChildWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    return ::DefMDIChildProcA(m_hWnd, message, wParam, lParam);
}

void CMDIChildWnd::OnSize(UINT nType, int cx, int cy)
{
    Default();   // the MDI client keeps its maximize state from this
    CFrameWnd::OnSize(nType, cx, cy);
}

void CMDIChildWnd::OnSetFocus(CWnd* pOldWnd)
{
    // DefMDIChildProc handles the focus first; then the focus moves into the active view if its
    // window still exists.
    Default();
    if (m_pViewActive && m_pViewActive->IsWindow())
        m_pViewActive->SetFocus();
}

void CMDIChildWnd::OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd*)
{
    CView* pActiveView = GetActiveView();
    if (!bActivate && pActiveView)
        pActiveView->OnActivateView(FALSE, pActiveView, pActiveView);
    // WM_MDIACTIVATE reaches both the child losing and the child gaining activation; only the
    // gaining one, or the last one going with no successor, swaps the menu, so it is set once per
    // change.
    if ((bActivate && pActivateWnd == this) || (!bActivate && !pActivateWnd))
        OnUpdateFrameMenu(bActivate, pActivateWnd, nullptr);
    if (bActivate && pActiveView)
        pActiveView->OnActivateView(TRUE, pActiveView, pActiveView);
    // The main frame's title is refreshed on both sides of the change.
    if (CMDIFrameWnd* pFrame = GetMDIFrame())
        pFrame->OnUpdateFrameTitle(TRUE);
}

BOOL CMDIChildWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // Caught here instead of through the message map: wParam is the child losing and lParam the
    // child gaining activation.
    if (message == WM_MDIACTIVATE)
    {
        const HWND hWndActivate = reinterpret_cast<HWND>(lParam);
        const HWND hWndDeactivate = reinterpret_cast<HWND>(wParam);
        *pResult = Default();
        // Default runs first, so the client has finished the activation before menus and views are
        // updated.
        OnMDIActivate(hWndActivate == m_hWnd, FromHandle(hWndActivate), FromHandle(hWndDeactivate));
        return TRUE;
    }
    return CFrameWnd::OnWndMsg(message, wParam, lParam, pResult);
}
