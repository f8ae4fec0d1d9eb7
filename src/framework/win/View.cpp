/*
 * Implements the view base class, a child window that joins its document in OnCreate through the
 * creation context and leaves it in the destructor. It paints through OnPrepareDC and then OnDraw,
 * and tells its parent frame when it becomes active or is destroyed. Commands the view does not
 * handle itself go on to its document. When the parent window is a splitter that lists this view
 * as a pane, the view borrows the splitter's scroll bars and moves between panes through it.
 */
#include "framework/win/View.h"

#include "framework/win/DC.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/SplitterWnd.h"

IMPLEMENT_DYNAMIC(CView, CWnd)

BEGIN_MESSAGE_MAP(CView, CWnd)
    ON_MESSAGE(WM_INITIALUPDATE, OnInitialUpdateMessage)
    ON_COMMAND_EX(ID_NEXT_PANE, OnNextPaneCmd)
    ON_COMMAND_EX(ID_PREV_PANE, OnNextPaneCmd)
    ON_UPDATE_COMMAND_UI(ID_NEXT_PANE, OnUpdateNextPaneMenu)
    ON_UPDATE_COMMAND_UI(ID_PREV_PANE, OnUpdateNextPaneMenu)
END_MESSAGE_MAP()

LRESULT CView::OnInitialUpdateMessage(WPARAM, LPARAM)
{
    // Sending WM_INITIALUPDATE reaches the OnInitialUpdate override of whatever view class this
    // object is.
    OnInitialUpdate();
    return 0;
}

CView::~CView()
{
    // Unregistering here keeps the document's view list from holding a deleted view.
    if (m_pDocument)
        m_pDocument->RemoveView(this);
}

BOOL CView::PreCreateWindow(CREATESTRUCT& cs)
{
    // A default class is registered only when the caller named none: double clicks, an arrow
    // cursor and the window colour as background.
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW), reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    cs.style |= WS_CLIPSIBLINGS;
    return TRUE;
}

int CView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    auto* pContext = static_cast<CCreateContext*>(lpCreateStruct->lpCreateParams);
    // A view created without a context, or with a context that has no document, is not attached to
    // any document.
    if (pContext && pContext->m_pCurrentDoc)
        pContext->m_pCurrentDoc->AddView(this);
    return 0;
}

void CView::OnDestroy()
{
    CFrameWnd* pFrame = GetParentFrame();
    // The frame's active view is cleared before the window goes, so the frame holds no pointer to
    // a destroyed view.
    if (pFrame && pFrame->GetActiveView() == this)
        pFrame->SetActiveView(nullptr);
    CWnd::OnDestroy();
}

void CView::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void CView::OnUpdate(CView*, LPARAM, CObject*)
{
    Invalidate(TRUE);
}

void CView::OnActivateView(BOOL bActivate, CView* pActivateView, CView*)
{
    if (bActivate && pActivateView == this)
        SetFocus();
}

void CView::OnPaint()
{
    CPaintDC dc(this);
    OnPrepareDC(&dc);
    OnDraw(&dc);
}

int CView::OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message)
{
    const int nResult = CWnd::OnMouseActivate(pDesktopWnd, nHitTest, message);
    // When the base class refuses activation, the view does not become the frame's active view
    // either.
    if (nResult == MA_NOACTIVATE || nResult == MA_NOACTIVATEANDEAT)
        return nResult;
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame && pFrame->GetActiveView() != this)
        pFrame->SetActiveView(this);
    return nResult;
}

BOOL CView::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    if (CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The document's handlers are tried only after the view's own, so a view handler for the same
    // command wins.
    return m_pDocument && m_pDocument->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

CSplitterWnd* CView::GetParentSplitter() const
{
    if (!m_hWnd)
        return nullptr;
    auto* pSplitter = dynamic_cast<CSplitterWnd*>(FromHandlePermanent(::GetParent(m_hWnd)));
    // The parent must be a splitter and must also list this view as one of its panes.
    return pSplitter && pSplitter->IsChildPane(this) ? pSplitter : nullptr;
}

HWND CView::GetScrollBarCtrl(int nBar) const
{
    CSplitterWnd* pSplitter = GetParentSplitter();
    return pSplitter ? pSplitter->GetScrollBarOf(this, nBar) : nullptr;
}

BOOL CView::OnNextPaneCmd(UINT nID)
{
    CSplitterWnd* pSplitter = GetParentSplitter();
    if (!pSplitter)
        return FALSE;
    // Both next and previous pane ids arrive here, and ID_PREV_PANE moves backwards.
    pSplitter->ActivateNext(nID == ID_PREV_PANE);
    return TRUE;
}

void CView::OnUpdateNextPaneMenu(CCmdUI* pCmdUI)
{
    CSplitterWnd* pSplitter = GetParentSplitter();
    // The item is disabled outside a splitter, or when the splitter's CanActivateNext says no.
    pCmdUI->Enable(pSplitter && pSplitter->CanActivateNext(pCmdUI->m_nID == ID_PREV_PANE));
}
