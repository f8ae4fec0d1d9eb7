// CFrameWnd: a top-level or MDI child frame holding views and control bars; routes commands.
#pragma once

#include "framework/base/Collections.h"
#include "framework/win/View.h"
#include "framework/win/Wnd.h"

class CControlBar;
class CDocument;
class CView;

// A frame window. Owns its control bars and views as child windows; frames created by document
// templates delete themselves when their window is destroyed. Commands arriving here go to the
// active view (which passes them to its document), then to the frame itself, then to the
// application.
class CFrameWnd : public CWnd
{
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd() = default;
    ~CFrameWnd() override;

    // Creates the frame from resource nIDResource: title string, menu, accelerators and icon of that id.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = nullptr, CCreateContext* pContext = nullptr);
    BOOL Create(LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                LPCTSTR pszMenuName, DWORD dwExStyle, CCreateContext* pContext);

    CView* GetActiveView() const { return m_pViewActive; }
    void SetActiveView(CView* pViewNew, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame that holds the active view: this frame, or the active MDI child of an MDI frame.
    virtual CFrameWnd* GetActiveFrame() { return this; }
    virtual void ActivateFrame(int nCmdShow = -1);
    // Places the control bars along the edges (see CControlBar) and the client window in the rest.
    // A bar is moved only when its place changed.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    // Asks for a RecalcLayout at the next idle time (several requests make one layout).
    void DelayRecalcLayout(BOOL bNotify = TRUE);
    // What the next idle time does for the frame.
    enum IdleFlags : UINT
    {
        idleMenu = 1,
        idleTitle = 2,
        idleNotify = 4,
        idleLayout = 8
    };
    UINT m_nIdleFlags = 0;
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);
    void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);

    // Title composition: with FWS_ADDTOTITLE the document's title joins the frame's own title.
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    void UpdateFrameTitleForDocument(LPCTSTR pszDocName);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    void SetTitle(LPCTSTR pszTitle) { m_strTitle = pszTitle; }
    const CString& GetTitle() const { return m_strTitle; }

    // The message pane of the status bar: a text as it is, or the prompt of a command id
    // (AFX_IDS_IDLEMESSAGE: "Ready"). At idle time the pane shows the prompt of m_nIDTracking
    // when something else was shown last.
    void SetMessageText(LPCTSTR pszText);
    void SetMessageText(UINT nID);
    // The prompt of a command: its string resource up to the first line feed.
    virtual void GetMessageString(UINT nID, CString& strMessage) const;
    UINT m_nIDTracking = AFX_IDS_IDLEMESSAGE;   // the prompt that idle time restores
    UINT m_nIDLastMessage = 0;                  // the prompt shown now (0: a text or nothing)
    CWnd* GetMessageBar();

    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);
    // Control bars and frame-level elements update from the command route.
    virtual void OnUpdateControlBars();

    BOOL PreTranslateMessage(MSG* pMsg) override;
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    int m_nWindow = 0;            // number of this frame among the document's frames (0: the only one)
    HACCEL m_hAccelTable = nullptr;
    HMENU m_hMenuDefault = nullptr;
    BOOL m_bAutoMenuEnable = TRUE;   // menu items without a handler are disabled

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct) override;
    void OnDestroy() override;
    void OnNcDestroy() override;
    void OnClose() override;
    void OnSize(UINT nType, int cx, int cy) override;
    BOOL OnEraseBkgnd(CDC* pDC) override;
    void OnSetFocus(CWnd* pOldWnd) override;
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized) override;
    void OnInitMenuPopup(HMENU hPopupMenu, UINT nIndex, BOOL bSysMenu) override;
    void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu) override;
    void OnDropFiles(HDROP hDropInfo) override;
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam) override;
    // WM_SETMESSAGESTRING sent to the frame: wParam a command id (its prompt) or 0 with the text in
    // lParam; returns the id shown before. WM_POPMESSAGESTRING: back to the idle message.
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnPopMessageString(WPARAM wParam, LPARAM lParam);
    void PostNcDestroy() override { delete this; }

    void OnUpdateKeyIndicator(CCmdUI* pCmdUI);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);
    BOOL OnBarCheck(UINT nID);
    // The client window the bars leave room for: the first pane, or the MDI client.
    virtual HWND GetClientWindow() const;
    BOOL LoadAccelTable(LPCTSTR pszResourceName);

    CString m_strTitle;
    CView* m_pViewActive = nullptr;
    CList<CControlBar*, CControlBar*> m_listControlBars;
    BOOL m_bInRecalcLayout = FALSE;

    DECLARE_MESSAGE_MAP()
};

// Shows the wait cursor for its lifetime.
class CWaitCursor
{
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again after something (a message box) changed it.
    void Restore();
};
