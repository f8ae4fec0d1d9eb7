// CView: a window that shows a document, inside a frame; routes commands on to its document.
#pragma once

#include "framework/win/Wnd.h"

class CDocTemplate;
class CDocument;
class CFrameWnd;
class CSplitterWnd;
class CView;

// What a frame needs to create its views: the view class, the document and template, the frame.
struct CCreateContext
{
    const CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};

class CDC;

// The state of one print or preview job, passed through the printing protocol of the view.
struct CPrintInfo
{
    BOOL m_bPreview = FALSE;
    BOOL m_bDirect = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nMinPage = 1;
    UINT m_nMaxPage = 0xFFFF;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw;
    LPVOID m_lpUserData = nullptr;
    CString m_strPageDesc;
    void SetMinPage(UINT nMinPage) { m_nMinPage = nMinPage; }
    void SetMaxPage(UINT nMaxPage) { m_nMaxPage = nMaxPage; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
};

// A view is created by its frame from the creation context and deletes itself when its window
// is destroyed. It belongs to exactly one document while it exists.
class CView : public CWnd
{
    DECLARE_DYNAMIC(CView)
public:
    CView() = default;
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Called once after the frame and its views exist; the base calls OnUpdate(nullptr, 0, nullptr).
    virtual void OnInitialUpdate();
    // The document changed; the base repaints everything.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    virtual void OnDraw(CDC* pDC) = 0;
    virtual void OnActivateView(BOOL bActivate, CView* pActivateView, CView* pDeactiveView);
    virtual void OnActivateFrame(UINT nState, CFrameWnd* pFrameWnd) {}

    // The printing protocol; the print and preview commands drive it.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo) { return pInfo != nullptr; }
    virtual void OnBeginPrinting(CDC*, CPrintInfo*) {}
    virtual void OnPrepareDC(CDC*, CPrintInfo* = nullptr) {}
    virtual void OnPrint(CDC* pDC, CPrintInfo*) { OnDraw(pDC); }
    virtual void OnEndPrinting(CDC*, CPrintInfo*) {}
    virtual void OnEndPrintPreview(CDC*, CPrintInfo*, CPoint, CView*) {}

    // The splitter this view is a pane of, or null.
    CSplitterWnd* GetParentSplitter() const;
    // The splitter's shared scroll bar serving this view (SB_HORZ, SB_VERT), or null.
    HWND GetScrollBarCtrl(int nBar) const override;

    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnPaint() override;
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message) override;
    void PostNcDestroy() override { delete this; }

protected:
    LRESULT OnInitialUpdateMessage(WPARAM, LPARAM);
    // Next and previous pane of the splitter (F6, Shift+F6); without a splitter the command routes on.
    BOOL OnNextPaneCmd(UINT nID);
    void OnUpdateNextPaneMenu(CCmdUI* pCmdUI);

    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    DECLARE_MESSAGE_MAP()
};
