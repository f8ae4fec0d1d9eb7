// CNUVLexoraView: a document view that hosts one edit control over the document's shared buffer.
#pragma once

#include "editor/control/win/NUVLexoraCtrl.h"
#include "framework/win/View.h"

class CNUVLexoraDoc;
class CNUVLexoraViewDropTarget;
class CSplitterWnd;

// The record that travels with hint 8: what a view's scrolling or text changed.
class CNUVLexoraViewChangedHint : public CObject
{
public:
    explicit CNUVLexoraViewChangedHint(int nWhatChanged) : m_nWhatChanged(nWhatChanged) {}
    int m_nWhatChanged;   // NUV_VIEWCHANGED_ROWS, _COLUMNS, _BOTH or NUV_VIEWCHANGED_TEXT
};

// The font that travels with hint 3.
class CNUVLexoraFontHint : public CObject
{
public:
    explicit CNUVLexoraFontHint(const LOGFONTA& lf) : m_lf(lf) {}
    LOGFONTA m_lf;
};

// Creates its edit control over the client area and hands it the document's buffer (or, for a
// document without one, makes the control's buffer the document's), keeps the control the size
// of the view, passes the focus on to it, and turns the control's notifications into calls of
// its virtual handlers (the application's view overrides the caret and parser ones).
class CNUVLexoraView : public CView
{
    DECLARE_DYNAMIC(CNUVLexoraView)
public:
    // The child id of the view's own control.
    static constexpr UINT c_nEditCtrlId = 1;
    // Update hints the views of a document send each other (1 is the document's refresh).
    static constexpr LPARAM kHintOptions = 2;
    static constexpr LPARAM kHintFont = 3;
    static constexpr LPARAM kHintViewChanged = 8;

    CNUVLexoraView();
    ~CNUVLexoraView() override;

    CNUVLexoraDoc* GetDocument() const;
    // The control this view shows: one given with SetEditCtrl, else the view's own.
    virtual CNUVLexoraCtrl* GetEditCtrl();
    // Makes another control the one this view uses (null: its own again); the own control's
    // window is destroyed when one is given.
    virtual void SetEditCtrl(CNUVLexoraCtrl* pEditCtrl);

    void OnDraw(CDC* pDC) override;
    // Hint 1 (the document's text was read, made or saved): the control refreshes from the buffer.
    void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint) override;
    void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    // Commands go to the control first (its edit commands), then to the view.
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override;

    // The control's notifications, by code; each returns the answer the control gets.
    virtual LRESULT OnTextChanging(NUV_NMHDR* pHeader);
    virtual LRESULT OnTextChanged(NUV_ECN_TEXTCHANGED_INFO* pInfo);
    virtual LRESULT OnModifiedState(NUV_ECN_MODIFIED_INFO* pInfo);
    virtual LRESULT OnPaintMargin(NUV_ECN_PAINTMARGIN_INFO* pInfo);
    virtual LRESULT OnCaretMoved(NUV_ECN_ROWCOL_INFO* pInfo);
    virtual LRESULT OnInsertPressed(NUV_NMHDR* pHeader);
    virtual LRESULT OnSelectionReset(NUV_NMHDR* pHeader);
    virtual LRESULT OnDragStart(NUV_NMHDR* pHeader);
    virtual LRESULT OnMarginClick(NUV_ECN_ROWCOL_INFO* pInfo);
    virtual LRESULT OnViewChanged(NUV_ECN_VIEWCHANGED_INFO* pInfo);
    virtual LRESULT OnParserState(NUV_ECN_PARSERSTATE_INFO* pInfo);
    virtual LRESULT OnScrollBarState(NUV_ECN_SCROLLBARSTATE_INFO* pInfo);
    // Whether the text may change now (the answer to NUV_ECN_TEXTCHANGING is its opposite).
    virtual BOOL CanChangeText() { return TRUE; }

    // The control's font, passed on to the other views of the document (hint 3).
    void SetFont(const LOGFONTA* pLogFont, BOOL bUpdateProfile);
    // The control's own scroll-bar options; with bApply the splitter's shared bars follow.
    void SetScrollBars(BOOL bHorz, BOOL bVert, BOOL bUpdateProfile, BOOL bApply);
    // Every view of the document repaints (after line marks changed).
    void RedrawViews();

    // Dropped files go to the main window (which opens them); without one the handle is freed.
    virtual void DropFiles(HDROP hDropInfo);
    // The view's OLE drop target, registered while the window exists (null when registering failed).
    IDropTarget* GetDropTarget() const;
    // What the drop target does (points on the screen, dwAllowed the effects the source allows);
    // each returns the effect. Enter answers as a move over the point does: a drag released as
    // soon as it reaches the view still drops.
    DWORD OnOleDragEnter(IDataObject* pData, DWORD dwKeyState, CPoint ptScreen, DWORD dwAllowed);
    DWORD OnOleDragOver(DWORD dwKeyState, CPoint ptScreen, DWORD dwAllowed);
    void OnOleDragLeave();
    DWORD OnOleDrop(IDataObject* pData, DWORD dwKeyState, CPoint ptScreen, DWORD dwAllowed);
    // The Edit commands' states: Undo and Redo while the buffer can, Cut, Copy and Clear with a
    // selection, Paste with text on the clipboard; the overwrite pane shows "OVR" or "INS".
    void OnUpdateEditUndo(CCmdUI* pCmdUI);
    void OnUpdateEditRedo(CCmdUI* pCmdUI);
    void OnUpdateNeedSelection(CCmdUI* pCmdUI);
    void OnUpdateEditPaste(CCmdUI* pCmdUI);
    void OnUpdateIndicatorOvr(CCmdUI* pCmdUI);
    // Clear: the selection is deleted.
    void OnEditClear();

    // Thread priorities of the document's parser while this view is active or not.
    int m_nParserPriorityActive = -2;
    int m_nParserPriorityInactive = -15;

    // Asks for both scroll bars when the control is made.
    BOOL m_bShowScrollBars = TRUE;
    // The top row the control starts with.
    int m_nInitialTopRow = 1;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnSize(UINT nType, int cx, int cy) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnPaint() override;
    void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar) override;
    void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags) override;
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) override;

    // Calls fn for every other editor view of the document.
    template <class Fn>
    void ForEachOtherView(Fn fn);
    // Hint 2: the options were changed (by the options dialog of another view): they are read
    // again from the profile, the sender's font is taken, and the control refreshes.
    void ReloadOptions(CView* pSender);
    // Scrolling shared with the other panes of the splitter (hint 8 in the receiving view).
    void SyncWithView(CNUVLexoraView* pSender, int nWhatChanged);
    // The splitter's shared bars after a scroll-bar change of the control (see OnScrollBarState).
    void ApplySplitterScrollBars(DWORD dwScrollBars, DWORD dwState);
    void OnDestroy() override;
    // Runs the system's drag loop; tests replace it to drop without a mouse.
    virtual HRESULT RunOleDrag(IDataObject* pData, IDropSource* pSource, DWORD dwAllowed, DWORD* pdwEffect);
    // The end of this view's drag of its selection: the source's part of the drop.
    void FinishOleDrag(HRESULT hr, DWORD dwEffect);
    // The effect for data over the control's client point (what NUVDecideDropEffect says).
    DWORD DecideDropEffect(DWORD dwKeyState, DWORD dwAllowed);
    // The control's row and display column under a screen point.
    void HitTestScreen(CPoint ptScreen, int& nRow, int& nDispCol, int& nVisibleRow);
    // Other views of the document after Undo or Redo: gutter recomputed, selection dropped.
    void AfterUndoRedo();
    // A view destroyed while its control handles input is deleted once the control's handler returns.
    void PostNcDestroy() override;

    CNUVLexoraCtrl m_wndEdit;
    CNUVLexoraCtrl* m_pExternalEdit = nullptr;   // not owned
    BOOL m_bInSize = FALSE;

    CNUVLexoraViewDropTarget* m_pDropTarget = nullptr;   // one reference, while registered
    BOOL m_bDragOver = FALSE;     // a text drag has passed over the view
    BOOL m_bDragSource = FALSE;   // this view started the running drag
    BOOL m_bDropText = FALSE;     // the data dragged over the view holds text
    BOOL m_bDropFiles = FALSE;    // the data dragged over the view holds files
    DECLARE_MESSAGE_MAP()
};
