// CNUVLexoraView: a document view that hosts one edit control over the document's shared buffer.
#pragma once

#include "editor/control/win/NUVLexoraCtrl.h"
#include "framework/win/View.h"

class CNUVLexoraDoc;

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
    // A view destroyed while its control handles input is deleted once the control's handler returns.
    void PostNcDestroy() override;

    CNUVLexoraCtrl m_wndEdit;
    CNUVLexoraCtrl* m_pExternalEdit = nullptr;   // not owned
    BOOL m_bInSize = FALSE;
};
