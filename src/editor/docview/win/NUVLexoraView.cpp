#include "editor/docview/win/NUVLexoraView.h"

#include <cstring>

#include "editor/docview/NUVLexoraViewRules.h"
#include "editor/docview/win/NUVLexoraDoc.h"
#include "framework/win/DC.h"
#include "framework/win/Document.h"
#include "framework/win/SplitterWnd.h"
#include "editor/control/NUVLexoraPaintManager.h"
#include "editor/text/NUVLexoraBufferManager.h"
#include "editor/text/NUVLexoraUndoRedoManager.h"
#include "framework/win/FrameworkIds.h"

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

void CNUVLexoraView::OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint)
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
    else if (lHint == kHintOptions)
    {
        ReloadOptions(pSender);
    }
    else if (lHint == kHintFont && pHint)
    {
        if (auto* pFont = dynamic_cast<CNUVLexoraFontHint*>(pHint))
            pEdit->SetFont(&pFont->m_lf, FALSE);
    }
    else if (lHint == kHintViewChanged)
    {
        auto* pChanged = dynamic_cast<CNUVLexoraViewChangedHint*>(pHint);
        SyncWithView(dynamic_cast<CNUVLexoraView*>(pSender), pChanged ? pChanged->m_nWhatChanged : NUV_VIEWCHANGED_TEXT);
    }
}

void CNUVLexoraView::OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView)
{
    CView::OnActivateView(bActivate, pActivateView, pDeactiveView);
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    if (!pEdit->m_hWnd)
        return;
    const BOOL bActive = bActivate && pActivateView == this;
    pEdit->SetActive(bActive);
    if (CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer(); pBuffer && pBuffer->GetParser())
        pBuffer->GetParser()->SetParserPriority(bActive ? m_nParserPriorityActive : m_nParserPriorityInactive);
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

LRESULT CNUVLexoraView::OnTextChanged(NUV_ECN_TEXTCHANGED_INFO* pInfo)
{
    // The other views show the new text from the changed row on, with a gutter wide enough.
    const int nRowFrom = pInfo ? pInfo->nRowFrom : 1;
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
    pDoc->SetModifiedFlag(bModified);
    // The title carries " *" while the document differs from its file.
    const CString strTitle = NUVTitleWithModifiedMark(pDoc->GetTitle(), bModified);
    if (strTitle != pDoc->GetTitle())
        pDoc->SetTitle(strTitle);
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

LRESULT CNUVLexoraView::OnViewChanged(NUV_ECN_VIEWCHANGED_INFO* pInfo)
{
    if (m_pDocument)
    {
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
    if (!pSplitter || !pEdit->GetUseParentScrollBars())
        return;
    // A view made without scroll bars leaves the splitter's bars alone; otherwise the requested
    // state is taken, so that turning a bar off hides it too.
    DWORD dwStyle = pSplitter->GetScrollStyle();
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
    pSplitter->SetScrollStyle(dwStyle);
    pSplitter->RecalcLayout();
}

void CNUVLexoraView::SetFont(const LOGFONTA* pLogFont, BOOL bUpdateProfile)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->SetFont(pLogFont, bUpdateProfile);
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
    if (bApply)
        ApplySplitterScrollBars(NUV_SCROLLBAR_HORZ | NUV_SCROLLBAR_VERT,
                                (bHorz ? DWORD(NUV_SCROLLBAR_HORZ) : 0u) | (bVert ? DWORD(NUV_SCROLLBAR_VERT) : 0u));
}

void CNUVLexoraView::RedrawViews()
{
    if (m_pDocument)
    {
        CNUVLexoraViewChangedHint hint(NUV_VIEWCHANGED_TEXT);
        m_pDocument->UpdateAllViews(nullptr, kHintViewChanged, &hint);
    }
    if (GetEditCtrl()->m_hWnd)
        GetEditCtrl()->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

void CNUVLexoraView::ReloadOptions(CView* pSender)
{
    CNUVLexoraCtrl* pEdit = GetEditCtrl();
    pEdit->LoadSettings();
    if (!pEdit->IsConfigFileMode())
        if (CNUVLexoraBufferManager* pBuffer = pEdit->GetTextBuffer(); pBuffer && pBuffer->GetParser())
            pBuffer->GetParser()->ReloadConfig("");
    if (auto* pView = dynamic_cast<CNUVLexoraView*>(pSender); pView && pView->GetEditCtrl()->GetPaintManager())
    {
        // The description has the platform's layout.
        static_assert(sizeof(NUV_LOGFONT) == sizeof(LOGFONTA));
        LOGFONTA lf;
        std::memcpy(&lf, &pView->GetEditCtrl()->GetPaintManager()->GetLogFont(), sizeof(lf));
        pEdit->SetFont(&lf, /*bUpdateProfile=*/FALSE);
    }
    pEdit->PlaceCaret();
    SetScrollBars(pEdit->GetHorzScrollBar(), pEdit->GetVertScrollBar(), /*bUpdateProfile=*/FALSE, /*bApply=*/TRUE);
    // The refresh keeps the top row.
    ::SetCursor(::LoadCursor(nullptr, IDC_WAIT));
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
    pCmdUI->Enable(::IsClipboardFormatAvailable(CF_TEXT));
}

void CNUVLexoraView::OnUpdateIndicatorOvr(CCmdUI* pCmdUI)
{
    CNUVLexoraBufferManager* pBuffer = GetEditCtrl()->GetTextBuffer();
    pCmdUI->Enable(TRUE);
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
    const BOOL bPanes = pSplitter && pSender && pSplitter->IsChildPane(this) && pSplitter->IsChildPane(pSender);
    const NUV_PANE_SYNC sync = NUVDecidePaneSync(bPanes ? GetDlgCtrlID() : -1, bPanes ? pSender->GetDlgCtrlID() : -1, nWhatChanged);
    if (sync.bTakeTopRow)
        pEdit->SetTopRow(pSender->GetEditCtrl()->GetTopRow());
    if (sync.bTakeScrollOffset)
        pEdit->SetScrollXOffset(pSender->GetEditCtrl()->GetScrollXOffset());
    if (sync.bUpdateScrollBars)
        pEdit->UpdateScrollBars();
    if (!sync.bRepaint)
        return;
    // A view that took a position follows at once, as the sender did.
    if (sync.bTakeTopRow || sync.bTakeScrollOffset)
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
        return TRUE;
    return CView::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

void CNUVLexoraView::PostNcDestroy()
{
    m_wndEdit.DeferDeletion([this] { CView::PostNcDestroy(); });
}
