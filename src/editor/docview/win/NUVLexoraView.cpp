/*
 * Hosts one edit control per document view and keeps the views of one document in step. Text,
 * selection, undo, font, option and scroll changes reach the other views through ForEachOtherView
 * or UpdateAllViews hints. The control's notifications come into OnNotify. OLE drag and drop goes
 * through a drop target object that forwards to the view. A drag started from a selection is
 * recorded in one process-wide state: views of the same buffer fill it during the drop, and
 * FinishOleDrag reads it once DoDragDrop returns. Scroll-bar changes go to the parent splitter's
 * shared bars, but only when every pane is an editor view.
 */
#include "editor/docview/win/NUVLexoraView.h"

#include <cstring>

#include "editor/control/win/NUVLexoraDataObject.h"
#include "editor/control/NUVLexoraPaintManager.h"
#include "editor/docview/NUVLexoraViewRules.h"
#include "editor/docview/win/NUVLexoraDoc.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraCommand.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/win/DC.h"
#include "framework/win/Document.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/FrameworkIds.h"
#include "framework/win/SplitterWnd.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNAMIC(CNUVLexoraView, CView)

BEGIN_MESSAGE_MAP(CNUVLexoraView, CView)
    ON_COMMAND(ID_EDIT_CLEAR, OnEditClear)
    ON_UPDATE_COMMAND_UI(ID_EDIT_UNDO, OnUpdateEditUndo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_REDO, OnUpdateEditRedo)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CUT, OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_COPY, OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_CLEAR, OnUpdateNeedSelection)
    ON_UPDATE_COMMAND_UI(ID_EDIT_PASTE, OnUpdateEditPaste)
    ON_UPDATE_COMMAND_UI(ID_INDICATOR_OVR, OnUpdateIndicatorOvr)
END_MESSAGE_MAP()

// Passes the system's drop-target calls on to its view; the view disconnects it when its window goes.
class CNUVLexoraViewDropTarget : public CNUVComObject<IDropTarget>
{
public:
    // Holds a raw view pointer. The view calls Disconnect before releasing the target, so a later
    // call from the system answers with no drop.
    explicit CNUVLexoraViewDropTarget(CNUVLexoraView* pView) : m_pView(pView) {}
    void Disconnect() { m_pView = nullptr; }

    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* pData, DWORD dwKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        return Answer(pdwEffect, [&](DWORD dwAllowed) { return m_pView->OnOleDragEnter(pData, dwKeyState, CPoint(pt.x, pt.y), dwAllowed); });
    }
    HRESULT STDMETHODCALLTYPE DragOver(DWORD dwKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        return Answer(pdwEffect, [&](DWORD dwAllowed) { return m_pView->OnOleDragOver(dwKeyState, CPoint(pt.x, pt.y), dwAllowed); });
    }
    // There is no effect to report, so this only guards against a disconnected view and
    // exceptions.
    HRESULT STDMETHODCALLTYPE DragLeave() override
    {
        try
        {
            if (m_pView)
                m_pView->OnOleDragLeave();
        }
        catch (...)
        {
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Drop(IDataObject* pData, DWORD dwKeyState, POINTL pt, DWORD* pdwEffect) override
    {
        return Answer(pdwEffect, [&](DWORD dwAllowed) { return m_pView->OnOleDrop(pData, dwKeyState, CPoint(pt.x, pt.y), dwAllowed); });
    }

private:
    ~CNUVLexoraViewDropTarget() override = default;
    // Nothing may leave through the system's call: a failure answers "no drop".
    template <class Fn>
    HRESULT Answer(DWORD* pdwEffect, Fn fn)
    {
        if (!pdwEffect)
            return E_INVALIDARG;
        // The allowed effects arrive in *pdwEffect and are overwritten with the answer, masked by
        // them. For example, the view wanting move (2) while only copy (1) is allowed gives 2 & 1
        // = 0, no drop.
        const DWORD dwAllowed = *pdwEffect;
        *pdwEffect = DROPEFFECT_NONE;
        try
        {
            if (m_pView)
                *pdwEffect = fn(dwAllowed) & dwAllowed;
        }
        catch (...)
        {
            *pdwEffect = DROPEFFECT_NONE;
        }
        return S_OK;
    }

    CNUVLexoraView* m_pView;   // not owned; null once the view's window is gone
};

namespace
{
// The running drag of a selection started by a view of this process (one at a time: the drag
// loop is modal). A view of the source buffer that takes the drop records it for the source.
struct NUV_OLE_DRAG_STATE
{
    CNUVLexoraBufferManager* pSourceBuffer = nullptr;   // null while no drag of ours runs
    CNUVLexoraView* pTargetView = nullptr;              // the view of the source buffer that took the drop
    NUV_EDIT_POSITION posDrop;                          // its row and display column
    BOOL bInBuffer = FALSE;                             // the drop landed in a view of the source buffer
    BOOL bOnSelection = FALSE;                          // the drop fell on the dragged selection
    BOOL bMoved = FALSE;                                // the mouse left the place where the drag began
    POINT ptStart = {0, 0};                             // that place, on the screen
};
// One instance serves the whole process. FinishOleDrag resets it after each drag, and OnDestroy
// clears a target view that goes away.
NUV_OLE_DRAG_STATE g_oleDrag;
}   // namespace

// Skips this view, views of other classes and views whose control has no window yet.
template <class Fn>
void CNUVLexoraView::ForEachOtherView(Fn fn)
{
    if (!m_pDocument)
        return;
    for (POSITION pos = m_pDocument->GetFirstViewPosition(); pos;)
    {
        auto* pView = dynamic_cast<CNUVLexoraView*>(m_pDocument->GetNextView(pos));
        if (pView && pView != this && pView->GetEditCtrl()->m_hWnd)
            fn(pView);
    }
}

CNUVLexoraView::CNUVLexoraView()
{
    // The control uses the view's scroll bars; OnVScroll and OnHScroll send their messages back to
    // it.
    m_wndEdit.SetUseParentScrollBars(TRUE);
}

CNUVLexoraView::~CNUVLexoraView() = default;

CNUVLexoraDoc* CNUVLexoraView::GetDocument() const
{
    return dynamic_cast<CNUVLexoraDoc*>(m_pDocument);
}

CNUVLexoraCtrl* CNUVLexoraView::GetEditCtrl()
{
    // An external control set by SetEditCtrl replaces the embedded one in every call the view
    // makes.
    return m_pExternalEdit ? m_pExternalEdit : &m_wndEdit;
}

void CNUVLexoraView::SetEditCtrl(CNUVLexoraCtrl* pEditCtrl)
{
    // Another control destroys the embedded control's window. Passing the embedded control or null
    // goes back to it, but a destroyed window is not created again here.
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
    // The first view has no buffer yet and passes null, and the document adopts the control's
    // buffer below. Later views are created on that shared buffer.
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
                // Only the first other view with a live control is copied.
                m_wndEdit.CopySettings(*pOther->GetEditCtrl());
                break;
            }
        }
        if (!pBuffer)
            pDoc->SetBufferManager(m_wndEdit.GetTextBuffer());
    }
    // Text and files can be dropped on the view; the control then leaves its drags to the view.
    m_pDropTarget = new CNUVLexoraViewDropTarget(this);
    // If registration fails, the target is disconnected and released. The control is told to leave
    // its drags to the view only when the target is registered.
    if (FAILED(::RegisterDragDrop(m_hWnd, m_pDropTarget)))
    {
        m_pDropTarget->Disconnect();
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
    m_wndEdit.SetOleDragEnabled(m_pDropTarget != nullptr);
    return 0;
}

void CNUVLexoraView::OnDestroy()
{
    // The order is revoke, disconnect, release, so a late call from the system meets a target with
    // no view.
    if (m_pDropTarget)
    {
        ::RevokeDragDrop(m_hWnd);
        m_pDropTarget->Disconnect();
        m_pDropTarget->Release();
        m_pDropTarget = nullptr;
    }
    // A recorded drop target must not point at a view whose window is gone.
    if (g_oleDrag.pTargetView == this)
        g_oleDrag.pTargetView = nullptr;
    CView::OnDestroy();
}

void CNUVLexoraView::OnSize(UINT nType, int cx, int cy)
{
    CView::OnSize(nType, cx, cy);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // m_bInSize keeps a nested WM_SIZE, sent while the control is moved or its bars change, from
    // running the layout again.
    if (m_bInSize || !pEdit->m_hWnd)
        return;
    m_bInSize = TRUE;
    // Showing or hiding scroll bars changes the client area, so the control is placed at most once
    // more when the rectangle moved.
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

// Reports the background as erased without painting, because the control covers the client area.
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

void CNUVLexoraView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
{
    // The sender already shows its own change.
    if (pSender == this)
        return;
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (!pEdit->m_hWnd)
        return;
    // Hint 0 counts as the refresh hint, so a plain UpdateAllViews also refreshes from the buffer.
    if (lHint == 0 || lHint == CNUVLexoraDoc::kHintRefreshFromBuffer)
    {
        // The text may be another now: cached parses and layouts go; the top row stays when it can.
        const int nTopRow = pEdit->GetTopRow();
        // -1 drops every cached row. The top row is restored, and the caret is placed again at its
        // row and column with no notification or scrolling.
        pEdit->InvalidateScreenCache(-1);
        pEdit->GetDrawTextProcessor().InvalidateRows();
        pEdit->SetTopRow(nTopRow);
        pEdit->MoveCaretTo(pEdit->GetCurrentRow(), pEdit->GetCurrentDispCol(), /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
        pEdit->UpdateGutterWidth();
        pEdit->UpdateScrollBars();
        pEdit->Invalidate(FALSE);
    }
    else if (lHint == kHintOptions)
    {
        ReloadOptions(pSender);
    }
    else if (lHint == kHintFont && pHint)
    {
        // A font hint object of another class is ignored.
        if (auto* pFont = dynamic_cast<CNUVLexoraFontHint*>(pHint))
            pEdit->SetFont(&pFont->m_lf, FALSE);
    }
    else if (lHint == kHintViewChanged)
    {
        auto* pChanged = dynamic_cast<CNUVLexoraViewChangedHint*>(pHint);
        // A view-changed hint without its object counts as a text change.
        SyncWithView(dynamic_cast<CNUVLexoraView*>(pSender), pChanged ? pChanged->m_nWhatChanged : NUV_VIEWCHANGED_TEXT);
    }
}

void CNUVLexoraView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (!pEdit->m_hWnd)
        return;
    // The view is active only when it is the view being activated. The parser's priority follows
    // m_nParserPriorityActive or m_nParserPriorityInactive.
    const BOOL bActive = bActivate && pActivateView == this;
    pEdit->SetActive(bActive);
    if (CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer(); pBuffer && pBuffer->GetParser())
        pBuffer->GetParser()->SetParserPriority(bActive ? m_nParserPriorityActive : m_nParserPriorityInactive);
}

BOOL CNUVLexoraView::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* pHeader = reinterpret_cast<NUV_NMHDR*>(lParam);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // Only notifications from this view's own control are handled here; anything else, including
    // unknown codes, goes to the base class.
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
    // Handled codes return TRUE, and the handler's value goes to *pResult when a pointer was
    // given.
    if (pResult)
        *pResult = lResult;
    return TRUE;
}

LRESULT CNUVLexoraView::OnTextChanging(NUV_NMHDR*)
{
    return CanChangeText() ? 0 : 1;
}

LRESULT CNUVLexoraView::OnTextChanged(NUV_ECN_TEXTCHANGED_INFO* pInfo)
{
    // The other views show the new text from the changed row on, with a gutter wide enough.
    const int nRowFrom = pInfo ? pInfo->nRowFrom : 1;
    // Without details the other views refresh from row 1. Each one repaints at once instead of
    // waiting for its turn.
    ForEachOtherView([nRowFrom](CNUVLexoraView* pView) {
        CNUVLexoraCtrl* pEdit = pView->GetEditCtrl();
        pEdit->UpdateGutterWidth();
        pEdit->InvalidateScreenCache(nRowFrom);
        pEdit->GetDrawTextProcessor().InvalidateRows();
        pEdit->UpdateScrollBars();
        pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    });
    return 1;
}

LRESULT CNUVLexoraView::OnModifiedState(NUV_ECN_MODIFIED_INFO* pInfo)
{
    CDocument* pDoc = m_pDocument;
    if (!pDoc)
        return 1;
    const BOOL bModified = pInfo->bModified ? TRUE : FALSE;
    // The framework's flag and the title's " *" change together; the title is written only when it
    // differs.
    pDoc->SetModifiedFlag(bModified);
    // The title carries " *" while the document differs from its file.
    const CString strTitle = NUVTitleWithModifiedMark(pDoc->GetTitle(), bModified);
    if (strTitle != pDoc->GetTitle())
        pDoc->SetTitle(strTitle);
    return 1;
}

// Margin painting, caret moves, Insert, margin clicks and parser states are answered with 0 and do
// nothing else here.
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
    // A selection starts here: the other views of the document give theirs up.
    ForEachOtherView([](CNUVLexoraView* pView) {
        CNUVLexoraCtrl* pEdit = pView->GetEditCtrl();
        // Views without a selection are left alone and are not repainted.
        if (!pEdit->GetSelection().HasSelection())
            return;
        pEdit->Unselect();
        pEdit->Invalidate(FALSE);
    });
    return 0;
}

LRESULT CNUVLexoraView::OnDragStart(NUV_NMHDR*)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // A right-button drag stays inside the control, which ends it with its Move / Copy menu.
    if (!pEdit->m_hWnd || pEdit->IsRightDragPending() || !pEdit->GetSelection().HasSelection() || g_oleDrag.pSourceBuffer)
        return 0;
    // The selected text goes into a data object in the buffer's code page, or 0 without a buffer.
    // The drag state starts fresh and records the source buffer and the start point on the screen.
    CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer();
    const CString strText = pEdit->GetSelectedText();
    CNUVTextDataObject* pData = CNUVTextDataObject::Create(std::string_view(strText, strText.GetLength()), pBuffer ? pBuffer->GetCodePage() : 0);
    CNUVDropSource* pSource = CNUVDropSource::Create(MK_LBUTTON);
    g_oleDrag = NUV_OLE_DRAG_STATE();
    g_oleDrag.pSourceBuffer = pBuffer;
    ::GetCursorPos(&g_oleDrag.ptStart);
    // m_bDragSource lets OnOleDrop find this view as the source. m_bDragOver later tells whether
    // the drag moved the caret here.
    m_bDragSource = TRUE;
    m_bDragOver = FALSE;
    DWORD dwEffect = DROPEFFECT_NONE;
    // DoDragDrop runs a modal loop that calls the drop targets, views of this same buffer
    // included. FinishOleDrag acts on what they recorded.
    const HRESULT hr = RunOleDrag(pData, pSource, DROPEFFECT_COPY | DROPEFFECT_MOVE, &dwEffect);
    pSource->Release();
    pData->Release();
    FinishOleDrag(hr, dwEffect);
    return 0;
}

HRESULT CNUVLexoraView::RunOleDrag(IDataObject* pData, IDropSource* pSource, DWORD dwAllowed, DWORD* pdwEffect)
{
    return ::DoDragDrop(pData, pSource, dwAllowed, pdwEffect);
}

void CNUVLexoraView::FinishOleDrag(HRESULT hr, DWORD dwEffect)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // The state is copied and cleared first, so it is reset on every path, including the early
    // return when the control is gone.
    const NUV_OLE_DRAG_STATE drag = g_oleDrag;
    g_oleDrag = NUV_OLE_DRAG_STATE();
    const BOOL bPassedOver = m_bDragOver;
    m_bDragSource = FALSE;
    m_bDragOver = FALSE;
    if (!pEdit->m_hWnd)
        return;
    // A drop counts only when the system reports DRAGDROP_S_DROP with some effect.
    const BOOL bDropped = hr == DRAGDROP_S_DROP && dwEffect != DROPEFFECT_NONE;
    switch (NUVDecideDragEnd(drag.bInBuffer, drag.bOnSelection, bDropped, dwEffect, drag.bMoved))
    {
    case ENUVDragEnd::DropInBuffer:
        // One undo step in the shared buffer, made by the control that holds the selection.
        pEdit->SetDropPos(drag.posDrop);
        // The control copies when the move bit is absent and moves otherwise, at the position the
        // target view recorded.
        pEdit->DragDrop((dwEffect & DROPEFFECT_MOVE) == 0);
        // A different target view drops its selection and gets the caret where the source control
        // ended up.
        if (drag.pTargetView && drag.pTargetView != this && drag.pTargetView->GetEditCtrl()->m_hWnd)
        {
            CNUVLexoraCtrl* pTarget = drag.pTargetView->GetEditCtrl();
            pTarget->Unselect();
            pTarget->MoveCaretTo(pEdit->GetCurrentRow(), pEdit->GetCurrentDispCol(), /*bNotify=*/TRUE, /*bEnsureVisible=*/TRUE);
        }
        break;
    case ENUVDragEnd::DeleteHere:
        pEdit->DeleteSelection();
        break;
    case ENUVDragEnd::RestoreCaret:
        // The caret returns to the selection's start only if dragging over this view moved it.
        if (bPassedOver)
        {
            const NUV_EDIT_POSITION posStart = pEdit->GetSelection().GetNormStart_disp();
            pEdit->MoveCaretTo(posStart.nLine, posStart.nCol, /*bNotify=*/TRUE, /*bEnsureVisible=*/TRUE);
        }
        break;
    case ENUVDragEnd::ClickThrough:
    {
        // This is a click: the selection goes and the caret moves to the row and column now under
        // the mouse.
        POINT pt = {0, 0};
        ::GetCursorPos(&pt);
        int nRow = 1, nDispCol = 1, nVisibleRow = 1;
        HitTestScreen(CPoint(pt.x, pt.y), nRow, nDispCol, nVisibleRow);
        pEdit->Unselect();
        pEdit->GoToRow(nRow, nDispCol, /*bKeepSelection=*/FALSE, /*bEnsureVisible=*/TRUE);
        break;
    }
    case ENUVDragEnd::Nothing:
        break;
    }
    pEdit->Invalidate(FALSE);
}

IDropTarget* CNUVLexoraView::GetDropTarget() const
{
    return m_pDropTarget;
}

void CNUVLexoraView::HitTestScreen(CPoint ptScreen, int& nRow, int& nDispCol, int& nVisibleRow)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    POINT pt = {ptScreen.x, ptScreen.y};
    ::ScreenToClient(pEdit->m_hWnd, &pt);
    int nCharPos = 1;
    // The hit test works in the control's client coordinates; the character position it returns is
    // not used.
    pEdit->HitTest(CPoint(pt.x, pt.y), -1, nRow, nCharPos, nVisibleRow, nDispCol);
}

DWORD CNUVLexoraView::DecideDropEffect(DWORD dwKeyState, DWORD dwAllowed)
{
    NUV_DROP_QUERY query;
    query.bText = m_bDropText;
    query.bFiles = m_bDropFiles;
    // Text may be dropped only into a control that is not read-only and whose view allows changes.
    query.bCanEdit = !GetEditCtrl()->IsReadOnly() && CanChangeText();
    query.bCtrl = (dwKeyState & MK_CONTROL) != 0;
    query.dwAllowed = dwAllowed;
    return NUVDecideDropEffect(query);
}

DWORD CNUVLexoraView::OnOleDragEnter(IDataObject* pData, DWORD dwKeyState, CPoint ptScreen, DWORD dwAllowed)
{
    m_bDropText = NUVDataObjectHasText(pData);
    // Text wins, so files count only when the data holds no text.
    m_bDropFiles = !m_bDropText && NUVDataObjectHasFiles(pData);
    if (CFrameWnd* pFrame = GetParentFrame())
    {
        // A document window in the back comes to the front; within it this view becomes the active one.
        CFrameWnd* pTop = pFrame->GetParentFrame();
        if (pTop && pTop->GetActiveFrame() != pFrame)
            pFrame->ActivateFrame();
        pFrame->SetActiveView(this);
    }
    // The first answer is the same as for a drag over.
    return OnOleDragOver(dwKeyState, ptScreen, dwAllowed);
}

DWORD CNUVLexoraView::OnOleDragOver(DWORD dwKeyState, CPoint ptScreen, DWORD dwAllowed)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (!pEdit->m_hWnd)
        return DROPEFFECT_NONE;
    if (g_oleDrag.pSourceBuffer && !g_oleDrag.bMoved)
    {
        const CSize szDrag(::GetSystemMetrics(SM_CXDRAG), ::GetSystemMetrics(SM_CYDRAG));
        // For a drag of ours, bMoved becomes TRUE once the mouse leaves the system's drag
        // rectangle around ptStart, and then stays TRUE. With a drag width of 4, a 5-pixel move
        // sets it.
        g_oleDrag.bMoved = std::abs(ptScreen.x - g_oleDrag.ptStart.x) > szDrag.cx || std::abs(ptScreen.y - g_oleDrag.ptStart.y) > szDrag.cy;
    }
    const DWORD dwEffect = DecideDropEffect(dwKeyState, dwAllowed);
    if (m_bDropText && dwEffect != DROPEFFECT_NONE)
    {
        // The caret follows the mouse, the selection stays; at the edges the view scrolls.
        int nRow = 1, nDispCol = 1, nVisibleRow = 1;
        HitTestScreen(ptScreen, nRow, nDispCol, nVisibleRow);
        // Over the first or last screen row the caret goes one row further, which scrolls the
        // view; the row stays within the text.
        const int nCaretRow = NUVDragOverRow(nRow, nVisibleRow, pEdit->GetScreenRows(), pEdit->GetRowCount());
        m_bDragOver = TRUE;
        if (::GetFocus() != pEdit->m_hWnd)
            pEdit->SetFocus();
        pEdit->MoveCaretTo(nCaretRow, nDispCol, /*bNotify=*/FALSE, /*bEnsureVisible=*/TRUE);
        pEdit->UpdateScrollBars();
    }
    return dwEffect;
}

void CNUVLexoraView::OnOleDragLeave()
{
    m_bDropText = FALSE;
    m_bDropFiles = FALSE;
}

DWORD CNUVLexoraView::OnOleDrop(IDataObject* pData, DWORD dwKeyState, CPoint ptScreen, DWORD dwAllowed)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    // The effect is decided and the flags are saved before OnOleDragLeave clears what DragEnter
    // found.
    const DWORD dwEffect = pEdit->m_hWnd ? DecideDropEffect(dwKeyState, dwAllowed) : DROPEFFECT_NONE;
    const BOOL bText = m_bDropText;
    const BOOL bFiles = m_bDropFiles;
    OnOleDragLeave();
    if (dwEffect == DROPEFFECT_NONE)
        return DROPEFFECT_NONE;
    if (bFiles)
    {
        FORMATETC fmt = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM medium = {};
        if (pData->GetData(&fmt, &medium) != S_OK)
            return DROPEFFECT_NONE;
        // Only a global-memory file list without a release object is accepted, because its handle
        // is passed on whole to DropFiles.
        if (medium.tymed != TYMED_HGLOBAL || medium.pUnkForRelease)
        {
            ::ReleaseStgMedium(&medium);
            return DROPEFFECT_NONE;
        }
        DropFiles(static_cast<HDROP>(medium.hGlobal));
        return DROPEFFECT_COPY;
    }
    if (!bText)
        return DROPEFFECT_NONE;
    int nRow = 1, nDispCol = 1, nVisibleRow = 1;
    HitTestScreen(ptScreen, nRow, nDispCol, nVisibleRow);
    CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer();
    // For a drop on the dragged buffer nothing changes here: the drop is recorded, and the
    // source's FinishOleDrag makes the change as one undo step.
    if (g_oleDrag.pSourceBuffer && g_oleDrag.pSourceBuffer == pBuffer)
    {
        // The source control moves or copies the text in the shared buffer once the drag is over.
        CNUVLexoraView* pSource = nullptr;
        // The source is this view or another view of the document that has m_bDragSource set.
        if (m_bDragSource)
            pSource = this;
        else
            ForEachOtherView([&pSource](CNUVLexoraView* pView) {
                if (pView->m_bDragSource)
                    pSource = pView;
            });
        // A drop on the dragged selection answers with no drop and is recorded, so FinishOleDrag
        // treats it as a click.
        if (pSource && pSource->GetEditCtrl()->IsInSelection(nRow, nDispCol))
        {
            g_oleDrag.bOnSelection = TRUE;
            return DROPEFFECT_NONE;
        }
        g_oleDrag.pTargetView = this;
        g_oleDrag.posDrop = NUV_EDIT_POSITION(nRow, nDispCol);
        g_oleDrag.bInBuffer = TRUE;
        return dwEffect;
    }
    // Text from another document or program goes in whole at the drop place, or not at all.
    CString strText;
    // A missing buffer, a failed read or an empty text drops nothing.
    if (!pBuffer || !NUVReadDataObjectText(pData, pBuffer->GetCodePage(), strText) || strText.IsEmpty())
        return DROPEFFECT_NONE;
    pEdit->Unselect();
    pEdit->MoveCaretTo(nRow, nDispCol, /*bNotify=*/FALSE, /*bEnsureVisible=*/FALSE);
    // The text goes in at the hit position without deleting any selection. The undo step is named
    // as a paste and the document is marked modified.
    if (!pEdit->InsertString(strText, pEdit->GetCurrentRow(), pEdit->GetCurrentCol(), /*bDeleteSelection=*/FALSE))
        return DROPEFFECT_NONE;
    if (CNUVLexoraUndoRedoManager* pUndo = pBuffer->GetUndoManager())
        pUndo->SetLastStepText(NUV_IDS_UNDO_PASTE);
    if (m_pDocument)
        m_pDocument->SetModifiedFlag(TRUE);
    return dwEffect;
}

void CNUVLexoraView::DropFiles(HDROP hDropInfo)
{
    CWnd* pMain = AfxGetMainWnd();
    // Once posted, the handle belongs to the main window's WM_DROPFILES handling; it is freed here
    // only when the post fails.
    if (pMain && pMain->m_hWnd && ::PostMessageA(pMain->m_hWnd, WM_DROPFILES, reinterpret_cast<WPARAM>(hDropInfo), 0))
        return;
    ::GlobalFree(hDropInfo);
}

LRESULT CNUVLexoraView::OnMarginClick(NUV_ECN_ROWCOL_INFO*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnViewChanged(NUV_ECN_VIEWCHANGED_INFO* pInfo)
{
    if (m_pDocument)
    {
        // The views get this view as sender and skip it in OnUpdate; without details, both rows
        // and columns count as changed.
        CNUVLexoraViewChangedHint hint(pInfo ? pInfo->nWhatChanged : NUV_VIEWCHANGED_BOTH);
        m_pDocument->UpdateAllViews(this, kHintViewChanged, &hint);
    }
    return 1;
}

LRESULT CNUVLexoraView::OnParserState(NUV_ECN_PARSERSTATE_INFO*)
{
    return 0;
}

LRESULT CNUVLexoraView::OnScrollBarState(NUV_ECN_SCROLLBARSTATE_INFO* pInfo)
{
    if (pInfo)
        ApplySplitterScrollBars(pInfo->dwScrollBars, pInfo->dwState);
    return 1;
}

void CNUVLexoraView::ApplySplitterScrollBars(DWORD dwScrollBars, DWORD dwState)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    CSplitterWnd* pSplitter = GetParentSplitter();
    // Only a view inside a splitter whose control uses the view's scroll bars changes anything.
    if (!pSplitter || !pEdit->GetUseParentScrollBars())
        return;
    // A view made without scroll bars leaves the splitter's bars alone; otherwise the requested
    // state is taken, so that turning a bar off hides it too.
    DWORD dwStyle = pSplitter->GetScrollStyle();
    // For example, dwScrollBars naming the vertical bar with dwState 0 clears WS_VSCROLL. Bars not
    // named in dwScrollBars keep the splitter's current style.
    if ((dwScrollBars & NUV_SCROLLBAR_VERT) && m_bShowScrollBars)
        dwStyle = (dwStyle & ~DWORD(WS_VSCROLL)) | ((dwState & NUV_SCROLLBAR_VERT) ? DWORD(WS_VSCROLL) : 0u);
    if ((dwScrollBars & NUV_SCROLLBAR_HORZ) && m_bShowScrollBars)
        dwStyle = (dwStyle & ~DWORD(WS_HSCROLL)) | ((dwState & NUV_SCROLLBAR_HORZ) ? DWORD(WS_HSCROLL) : 0u);
    if (dwStyle == pSplitter->GetScrollStyle())
        return;
    // The shared bars serve every pane: only a splitter of editor views changes them.
    for (int nRow = 0; nRow < pSplitter->GetRowCount(); nRow++)
        for (int nCol = 0; nCol < pSplitter->GetColumnCount(); nCol++)
            if (!dynamic_cast<CNUVLexoraView*>(pSplitter->GetPane(nRow, nCol)))
                return;
    // RecalcLayout then shows or hides the shared bars for every pane.
    pSplitter->SetScrollStyle(dwStyle);
    pSplitter->RecalcLayout();
}

void CNUVLexoraView::SetFont(const LOGFONTA* pLogFont, BOOL bUpdateProfile)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->SetFont(pLogFont, bUpdateProfile);
    // The other views get the font through a hint and apply it without writing the profile. A null
    // font reaches only this control.
    if (m_pDocument && pLogFont)
    {
        CNUVLexoraFontHint hint(*pLogFont);
        m_pDocument->UpdateAllViews(this, kHintFont, &hint);
    }
}

void CNUVLexoraView::SetScrollBars(BOOL bHorz, BOOL bVert, BOOL bUpdateProfile, BOOL bApply)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->SetScrollBars(bHorz, bVert, bUpdateProfile);
    // With bApply both bars are named, so each one is turned on or off as asked.
    if (bApply)
        ApplySplitterScrollBars(NUV_SCROLLBAR_HORZ | NUV_SCROLLBAR_VERT,
                                (bHorz ? DWORD(NUV_SCROLLBAR_HORZ) : 0u) | (bVert ? DWORD(NUV_SCROLLBAR_VERT) : 0u));
}

void CNUVLexoraView::RedrawViews()
{
    if (m_pDocument)
    {
        CNUVLexoraViewChangedHint hint(NUV_VIEWCHANGED_TEXT);
        // Every view, this one included, gets a text-change hint; after that this control repaints
        // at once.
        m_pDocument->UpdateAllViews(nullptr, kHintViewChanged, &hint);
    }
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CNUVLexoraView::ReloadOptions(CView* pSender)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->LoadSettings();
    // The parser's configuration is reloaded only outside config-file mode.
    if (!pEdit->IsConfigFileMode())
        if (CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer(); pBuffer && pBuffer->GetParser())
            pBuffer->GetParser()->ReloadConfig("");
    if (auto* pView = dynamic_cast<CNUVLexoraView*>(pSender); pView && pView->GetEditCtrl()->GetPaintManager())
    {
        // The description has the platform's layout.
        static_assert(sizeof(NUV_LOGFONT) == sizeof(LOGFONTA));
        LOGFONTA lf;
        // The font is taken from the sender's paint manager, copied byte for byte into a LOGFONTA.
        std::memcpy(&lf, &pView->GetEditCtrl()->GetPaintManager()->GetLogFont(), sizeof(lf));
        pEdit->SetFont(&lf, /*bUpdateProfile=*/FALSE);
    }
    pEdit->PlaceCaret();
    SetScrollBars(pEdit->GetHorzScrollBar(), pEdit->GetVertScrollBar(), /*bUpdateProfile=*/FALSE, /*bApply=*/TRUE);
    // The refresh keeps the top row.
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
    // The top row is read before ReloadColors and set again after it, while the wait cursor shows.
    m_nInitialTopRow = pEdit->GetTopRow();
    pEdit->ReloadColors();
    pEdit->SetTopRow(m_nInitialTopRow);
    pEdit->UpdateScrollBars();
    pEdit->PlaceCaret();
    ::SetCursor(::LoadCursor(nullptr, IDC_ARROW));
}

void CNUVLexoraView::OnUpdateEditUndo(CCmdUI* pCmdUI)
{
    CNUVLexoraBufferManager* pBuffer = GetEditCtrl()->GetTextBuffer();
    pCmdUI->Enable(pBuffer && pBuffer->GetUndoManager() && pBuffer->GetUndoManager()->CanUndo());
}

void CNUVLexoraView::OnUpdateEditRedo(CCmdUI* pCmdUI)
{
    CNUVLexoraBufferManager* pBuffer = GetEditCtrl()->GetTextBuffer();
    pCmdUI->Enable(pBuffer && pBuffer->GetUndoManager() && pBuffer->GetUndoManager()->CanRedo());
}

void CNUVLexoraView::OnUpdateNeedSelection(CCmdUI* pCmdUI)
{
    pCmdUI->Enable(GetEditCtrl()->GetSelection().HasSelection());
}

void CNUVLexoraView::OnUpdateEditPaste(CCmdUI* pCmdUI)
{
    // Paste is offered whenever the clipboard holds CF_TEXT, whatever the read-only state.
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}

void CNUVLexoraView::OnUpdateIndicatorOvr(CCmdUI* pCmdUI)
{
    CNUVLexoraBufferManager* pBuffer = GetEditCtrl()->GetTextBuffer();
    pCmdUI->Enable(TRUE);
    // Shows INS when there is no buffer.
    pCmdUI->SetText(pBuffer && pBuffer->IsOverwriteMode() ? "OVR" : "INS");
}

void CNUVLexoraView::OnEditClear()
{
    GetEditCtrl()->DeleteSelection();
}

void CNUVLexoraView::SyncWithView(CNUVLexoraView* pSender, int nWhatChanged)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    CSplitterWnd* pSplitter = GetParentSplitter();
    // Both views must be child panes of this view's splitter. Otherwise the ids are -1, and
    // NUVDecidePaneSync keeps this view's position and only refreshes it.
    const BOOL bPanes = pSplitter && pSender && pSplitter->IsChildPane(this) && pSplitter->IsChildPane(pSender);
    const NUV_PANE_SYNC sync = NUVDecidePaneSync(bPanes ? GetDlgCtrlID() : -1, bPanes ? pSender->GetDlgCtrlID() : -1, nWhatChanged);
    // The position before syncing, so the check below can tell whether this view moved.
    const int nTopRow = pEdit->GetTopRow();
    const int nOffset = pEdit->GetScrollXOffset();
    if (sync.bTakeTopRow)
        pEdit->SetTopRow(pSender->GetEditCtrl()->GetTopRow());
    if (sync.bTakeScrollOffset)
        pEdit->SetScrollXOffset(pSender->GetEditCtrl()->GetScrollXOffset());
    if (sync.bUpdateScrollBars)
        pEdit->UpdateScrollBars();
    if (!sync.bRepaint)
        return;
    // A view that moved follows at once, as the sender did; one that stayed (the sender typed,
    // and the text change has already repainted it) repaints when the system gets to it.
    if (pEdit->GetTopRow() != nTopRow || pEdit->GetScrollXOffset() != nOffset)
        pEdit->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    else
        pEdit->Invalidate(FALSE);
}

void CNUVLexoraView::OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    // The splitter's shared bars reach the view; the control scrolls.
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->SendMessage(WM_VSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pScrollBar ? pScrollBar->m_hWnd : nullptr));
}

void CNUVLexoraView::OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar)
{
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->SendMessage(WM_HSCROLL, MAKEWPARAM(nSBCode, nPos), reinterpret_cast<LPARAM>(pScrollBar ? pScrollBar->m_hWnd : nullptr));
}

void CNUVLexoraView::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    // Keys that reach the view are sent on to the control.
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->SendMessage(WM_KEYDOWN, nChar, MAKELPARAM(nRepCnt, nFlags));
}

void CNUVLexoraView::OnChar(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->SendMessage(WM_CHAR, nChar, MAKELPARAM(nRepCnt, nFlags));
}

BOOL CNUVLexoraView::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (pEdit && pEdit->m_hWnd && pEdit->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
    {
        // Only after an undo or redo really ran (no handler info asked for) do the other views
        // refresh their gutter and drop their selection in the changed shared text.
        if (nCode == CN_COMMAND && !pHandlerInfo && (nID == ID_EDIT_UNDO || nID == ID_EDIT_REDO))
            AfterUndoRedo();
        return TRUE;
    }
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CNUVLexoraView::AfterUndoRedo()
{
    ForEachOtherView([](CNUVLexoraView* pView) {
        CNUVLexoraCtrl* pEdit = pView->GetEditCtrl();
        pEdit->UpdateGutterWidth();
        pEdit->Unselect();
        pEdit->Invalidate(FALSE);
    });
}

void CNUVLexoraView::PostNcDestroy()
{
    // The base step runs later, through the control's DeferDeletion, instead of right away.
    m_wndEdit.DeferDeletion([this] { CView::PostNcDestroy(); });
}
