#include "editor/docview/win/NUVLexoraView.h"

#include "editor/docview/win/NUVLexoraDoc.h"
#include "framework/win/DC.h"
#include "framework/win/Document.h"

IMPLEMENT_DYNAMIC(CNUVLexoraView, CView)

CNUVLexoraView::CNUVLexoraView()
{
    m_wndEdit.SetUseParentScrollBars(TRUE);
}

CNUVLexoraView::~CNUVLexoraView() = default;

CNUVLexoraDoc* CNUVLexoraView::GetDocument() const
{
    return dynamic_cast<CNUVLexoraDoc*>(m_pDocument);
}

CNUVLexoraCtrl* CNUVLexoraView::GetEditCtrl()
{
    return m_pExternalEdit ? m_pExternalEdit : &m_wndEdit;
}

void CNUVLexoraView::SetEditCtrl(CNUVLexoraCtrl* pEditCtrl)
{
    if (pEditCtrl && pEditCtrl != &m_wndEdit && m_wndEdit.m_hWnd)
        m_wndEdit.DestroyWindow();
    m_pExternalEdit = pEditCtrl == &m_wndEdit ? nullptr : pEditCtrl;
}

int CNUVLexoraView::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CView::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!::GetParent(m_hWnd))
        return -1;
    CNUVLexoraDoc* pDoc = GetDocument();
    CNUVLexoraBufferManager* pBuffer = pDoc ? pDoc->GetBufferManager() : nullptr;
    if (!m_wndEdit.Create(this, m_bShowScrollBars, m_bShowScrollBars, pBuffer, nullptr, c_nEditCtrlId))
        return -1;
    m_wndEdit.UpdateGutterWidth();
    m_wndEdit.UpdateScrollBars();
    m_wndEdit.SetTopRow(m_nInitialTopRow);
    if (pDoc)
    {
        // A second view of the document starts where the first one is.
        for (POSITION pos = pDoc->GetFirstViewPosition(); pos;)
        {
            auto* pOther = dynamic_cast<CNUVLexoraView*>(pDoc->GetNextView(pos));
            if (pOther && pOther != this && pOther->GetEditCtrl()->m_hWnd)
            {
                m_wndEdit.CopySettings(*pOther->GetEditCtrl());
                break;
            }
        }
        if (!pBuffer)
            pDoc->SetBufferManager(m_wndEdit.GetTextBuffer());
    }
    return 0;
}

void CNUVLexoraView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (m_bInSize || !pEdit->m_hWnd)
        return;
    m_bInSize = TRUE;
    for (int nPass = 0; nPass < 2; nPass++)
    {
        CRect rc;
        CWnd::GetClientRect(&rc);
        pEdit->MoveWindow(rc, FALSE);
        pEdit->UpdateScrollBars();
        pEdit->UpdateGutterWidth();
        CRect rcAfter;
        CWnd::GetClientRect(&rcAfter);
        if (rcAfter == rc)
            break;
    }
    pEdit->Invalidate(FALSE);
    m_bInSize = FALSE;
}

void CNUVLexoraView::OnSetFocus(CWnd* pOldWnd)
{
    CView::OnSetFocus(pOldWnd);
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->SetFocus();
}

BOOL CNUVLexoraView::OnEraseBkgnd(CDC*)
{
    return TRUE;
}

void CNUVLexoraView::OnPaint()
{
    // The control covers the client area.
    ValidateRect(nullptr);
}

void CNUVLexoraView::OnDraw(CDC*)
{
}

void CNUVLexoraView::OnUpdate(CView* pSender, LPARAM lHint, CObject*)
{
    if (pSender == this)
        return;
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (!pEdit->m_hWnd)
        return;
    if (lHint == 0 || lHint == CNUVLexoraDoc::kHintRefreshFromBuffer)
    {
        // The text may be another now: cached parses and layouts go; the top row stays when it can.
        const int nTopRow = pEdit->GetTopRow();
        pEdit->InvalidateScreenCache(-1);
        pEdit->GetDrawTextProcessor().InvalidateRows();
        pEdit->SetTopRow(nTopRow);
        pEdit->MoveCaretTo(pEdit->GetCurrentRow(), pEdit->GetCurrentDispCol(), /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
        pEdit->UpdateGutterWidth();
        pEdit->UpdateScrollBars();
        pEdit->Invalidate(FALSE);
    }
}

void CNUVLexoraView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->SetActive(bActivate && pActivateView == this);
}

BOOL CNUVLexoraView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NUV_NMHDR*>(lParam);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (!pHeader || !pEdit->m_hWnd || pHeader->hwndFrom != pEdit->m_hWnd)
        return CView::OnNotify(wParam, lParam, pResult);
    LRESULT lResult = 0;
    switch (static_cast<int>(pHeader->code))
    {
    case NUV_ECN_TEXTCHANGING: lResult = OnTextChanging(pHeader); break;
    case NUV_ECN_TEXTCHANGED: lResult = OnTextChanged(reinterpret_cast<NUV_ECN_TEXTCHANGED_INFO*>(pHeader)); break;
    case NUV_ECN_MODIFIEDSTATE: lResult = OnModifiedState(reinterpret_cast<NUV_ECN_MODIFIED_INFO*>(pHeader)); break;
    case NUV_ECN_PAINTMARGIN: lResult = OnPaintMargin(reinterpret_cast<NUV_ECN_PAINTMARGIN_INFO*>(pHeader)); break;
    case NUV_ECN_CARETMOVED: lResult = OnCaretMoved(reinterpret_cast<NUV_ECN_ROWCOL_INFO*>(pHeader)); break;
    case NUV_ECN_INSERTPRESSED: lResult = OnInsertPressed(pHeader); break;
    case NUV_ECN_SELECTIONRESET: lResult = OnSelectionReset(pHeader); break;
    case NUV_ECN_DRAGSTART: lResult = OnDragStart(pHeader); break;
    case NUV_ECN_MARGINCLICK: lResult = OnMarginClick(reinterpret_cast<NUV_ECN_ROWCOL_INFO*>(pHeader)); break;
    case NUV_ECN_VIEWCHANGED: lResult = OnViewChanged(reinterpret_cast<NUV_ECN_VIEWCHANGED_INFO*>(pHeader)); break;
    case NUV_ECN_PARSERSTATE: lResult = OnParserState(reinterpret_cast<NUV_ECN_PARSERSTATE_INFO*>(pHeader)); break;
    case NUV_ECN_SCROLLBARSTATE: lResult = OnScrollBarState(reinterpret_cast<NUV_ECN_SCROLLBARSTATE_INFO*>(pHeader)); break;
    default: return CView::OnNotify(wParam, lParam, pResult);
    }
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

LRESULT CNUVLexoraView::OnTextChanging(NUV_NMHDR*)
{
    return CanChangeText() ? 0 : 1;
}

LRESULT CNUVLexoraView::OnTextChanged(NUV_ECN_TEXTCHANGED_INFO*)
{
    return 1;
}

LRESULT CNUVLexoraView::OnModifiedState(NUV_ECN_MODIFIED_INFO* pInfo)
{
    if (CDocument* pDoc = m_pDocument)
        pDoc->SetModifiedFlag(pInfo->bModified ? TRUE : FALSE);
    return 1;
}

LRESULT CNUVLexoraView::OnPaintMargin(NUV_ECN_PAINTMARGIN_INFO*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnCaretMoved(NUV_ECN_ROWCOL_INFO*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnInsertPressed(NUV_NMHDR*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnSelectionReset(NUV_NMHDR*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnDragStart(NUV_NMHDR*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnMarginClick(NUV_ECN_ROWCOL_INFO*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnViewChanged(NUV_ECN_VIEWCHANGED_INFO*)
{
    return 1;
}

LRESULT CNUVLexoraView::OnParserState(NUV_ECN_PARSERSTATE_INFO*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnScrollBarState(NUV_ECN_SCROLLBARSTATE_INFO*)
{
    return 1;
}

BOOL CNUVLexoraView::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (pEdit && pEdit->m_hWnd && pEdit->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CNUVLexoraView::PostNcDestroy()
{
    m_wndEdit.DeferDeletion([this] { CView::PostNcDestroy(); });
}
