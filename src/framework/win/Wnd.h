// CWnd: a C++ object attached to a window, with message dispatch to virtual handlers and command routing.
#pragma once

#include "framework/win/WinHeaders.h"

#include "framework/base/CmdTarget.h"
#include "framework/base/Geometry.h"
#include "framework/base/String.h"
#include "framework/win/FrameworkIds.h"

class CDC;
class CFrameWnd;
class CMenu;

// Geometry types are laid out like the platform's; these views let them be passed to Win32.
static_assert(sizeof(NUV_RECT) == sizeof(RECT) && sizeof(NUV_POINT) == sizeof(POINT), "geometry layout");
inline RECT* AsRECT(NUV_RECT* p) { return reinterpret_cast<RECT*>(p); }
inline const RECT* AsRECT(const NUV_RECT* p) { return reinterpret_cast<const RECT*>(p); }
inline POINT* AsPOINT(NUV_POINT* p) { return reinterpret_cast<POINT*>(p); }
inline const POINT* AsPOINT(const NUV_POINT* p) { return reinterpret_cast<const POINT*>(p); }
inline CRect ToCRect(const RECT& rc) { return CRect(rc.left, rc.top, rc.right, rc.bottom); }

// A window. The object is attached to its window while the window exists; messages reach the
// virtual handlers below through WindowProc, whose base versions run the window's default
// processing. Commands and notifications route through OnCmdMsg (frames: active view, document,
// frame, application). Windows created by C++ new that must delete themselves override
// PostNcDestroy.
class CWnd : public CCmdTarget
{
    DECLARE_DYNCREATE(CWnd)
public:
    CWnd() = default;
    explicit CWnd(HWND hWnd) { m_hWnd = hWnd; }
    ~CWnd() override;

    HWND m_hWnd = nullptr;
    operator HWND() const { return m_hWnd; }
    HWND GetSafeHwnd() const { return m_hWnd; }

    // The object attached to hWnd; a temporary one (valid until the next idle time) for windows
    // that have none. Null for a null handle.
    static CWnd* FromHandle(HWND hWnd);
    // The object attached to hWnd, or null.
    static CWnd* FromHandlePermanent(HWND hWnd);

    BOOL Attach(HWND hWnd);
    HWND Detach();
    // Attaches to an existing window and routes its messages through this object.
    BOOL SubclassWindow(HWND hWnd);
    BOOL SubclassDlgItem(UINT nID, CWnd* pParent);
    HWND UnsubclassWindow();

    // Creation. A class name of null means the framework's default window class.
    virtual BOOL Create(LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                        CWnd* pParentWnd, UINT nID, void* pContext = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                  CWnd* pParentWnd, UINT nID, LPVOID lpParam = nullptr);
    BOOL CreateEx(DWORD dwExStyle, LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, int x, int y,
                  int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam = nullptr);
    virtual BOOL DestroyWindow();
    virtual BOOL PreCreateWindow(CREATESTRUCT& cs);
    // Called before a window is subclassed by this object.
    virtual void PreSubclassWindow() {}

    // Messages.
    virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
    // The default processing of the message being handled.
    LRESULT Default();
    // Filters a message before it is dispatched; TRUE when it was handled (translated).
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual void PostNcDestroy() {}
    // Commands and notifications.
    virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
    virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    // A message reflected from the parent to this control; TRUE when handled here.
    virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    BOOL OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo) override;

    LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::SendMessageA(m_hWnd, message, wParam, lParam); }
    BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const { return ::PostMessageA(m_hWnd, message, wParam, lParam); }
    void SendMessageToDescendants(UINT message, WPARAM wParam = 0, LPARAM lParam = 0, BOOL bDeep = TRUE) const;

    // State and geometry.
    DWORD GetStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_STYLE)); }
    DWORD GetExStyle() const { return static_cast<DWORD>(::GetWindowLongPtrA(m_hWnd, GWL_EXSTYLE)); }
    BOOL ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    BOOL ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags = 0);
    int GetDlgCtrlID() const { return ::GetDlgCtrlID(m_hWnd); }
    int SetDlgCtrlID(int nID) { return static_cast<int>(::SetWindowLongPtrA(m_hWnd, GWLP_ID, nID)); }
    CWnd* GetParent() const { return FromHandle(::GetParent(m_hWnd)); }
    CWnd* GetOwner() const;
    CWnd* GetTopLevelParent() const;
    // The nearest frame window above this window (null when there is none).
    CFrameWnd* GetParentFrame() const;
    CFrameWnd* GetTopLevelFrame() const;
    CWnd* GetDlgItem(int nID) const { return FromHandle(::GetDlgItem(m_hWnd, nID)); }
    CWnd* GetWindow(UINT nCmd) const { return FromHandle(::GetWindow(m_hWnd, nCmd)); }
    CWnd* GetDescendantWindow(int nID, BOOL bOnlyPerm = FALSE) const;
    BOOL IsChild(const CWnd* pWnd) const { return pWnd && ::IsChild(m_hWnd, pWnd->m_hWnd); }
    void GetClientRect(NUV_RECT* pRect) const { ::GetClientRect(m_hWnd, AsRECT(pRect)); }
    void GetWindowRect(NUV_RECT* pRect) const { ::GetWindowRect(m_hWnd, AsRECT(pRect)); }
    void ClientToScreen(NUV_POINT* pPoint) const { ::ClientToScreen(m_hWnd, AsPOINT(pPoint)); }
    void ClientToScreen(NUV_RECT* pRect) const;
    void ScreenToClient(NUV_POINT* pPoint) const { ::ScreenToClient(m_hWnd, AsPOINT(pPoint)); }
    void ScreenToClient(NUV_RECT* pRect) const;
    void MoveWindow(int x, int y, int nWidth, int nHeight, BOOL bRepaint = TRUE) { ::MoveWindow(m_hWnd, x, y, nWidth, nHeight, bRepaint); }
    void MoveWindow(const NUV_RECT& rc, BOOL bRepaint = TRUE) { MoveWindow(rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, bRepaint); }
    BOOL SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags);
    BOOL ShowWindow(int nCmdShow) { return ::ShowWindow(m_hWnd, nCmdShow); }
    void UpdateWindow() { ::UpdateWindow(m_hWnd); }
    void Invalidate(BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, nullptr, bErase); }
    void InvalidateRect(const NUV_RECT* pRect, BOOL bErase = TRUE) { ::InvalidateRect(m_hWnd, AsRECT(pRect), bErase); }
    void ValidateRect(const NUV_RECT* pRect) { ::ValidateRect(m_hWnd, AsRECT(pRect)); }
    BOOL RedrawWindow(const NUV_RECT* pRect = nullptr, HRGN hRgn = nullptr, UINT nFlags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    void SetRedraw(BOOL bRedraw = TRUE) { SendMessage(WM_SETREDRAW, bRedraw); }
    BOOL IsWindowVisible() const { return ::IsWindowVisible(m_hWnd); }
    BOOL IsWindowEnabled() const { return ::IsWindowEnabled(m_hWnd); }
    BOOL EnableWindow(BOOL bEnable = TRUE) { return ::EnableWindow(m_hWnd, bEnable); }
    BOOL IsIconic() const { return ::IsIconic(m_hWnd); }
    BOOL IsZoomed() const { return ::IsZoomed(m_hWnd); }
    BOOL IsWindow() const { return m_hWnd && ::IsWindow(m_hWnd); }
    void CenterWindow(CWnd* pAlternateOwner = nullptr);
    void BringWindowToTop() { ::BringWindowToTop(m_hWnd); }
    BOOL SetForegroundWindow() { return ::SetForegroundWindow(m_hWnd); }
    CWnd* SetActiveWindow() { return FromHandle(::SetActiveWindow(m_hWnd)); }
    static CWnd* GetActiveWindow() { return FromHandle(::GetActiveWindow()); }
    CWnd* SetFocus() { return FromHandle(::SetFocus(m_hWnd)); }
    static CWnd* GetFocus() { return FromHandle(::GetFocus()); }
    CWnd* SetCapture() { return FromHandle(::SetCapture(m_hWnd)); }
    static CWnd* GetCapture() { return FromHandle(::GetCapture()); }
    void DragAcceptFiles(BOOL bAccept = TRUE) { ::DragAcceptFiles(m_hWnd, bAccept); }

    // Text.
    void SetWindowText(LPCTSTR pszText) { ::SetWindowTextA(m_hWnd, pszText); }
    void GetWindowText(CString& strText) const;
    CString GetWindowText() const { CString s; GetWindowText(s); return s; }
    int GetWindowTextLength() const { return ::GetWindowTextLengthA(m_hWnd); }
    void SetDlgItemText(int nID, LPCTSTR pszText) { ::SetDlgItemTextA(m_hWnd, nID, pszText); }
    CString GetDlgItemText(int nID) const;
    void SetFont(HFONT hFont, BOOL bRedraw = TRUE) { SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(hFont), bRedraw); }
    HFONT GetFont() const { return reinterpret_cast<HFONT>(SendMessage(WM_GETFONT)); }

    // Timers, menus, scroll bars, drawing.
    UINT_PTR SetTimer(UINT_PTR nIDEvent, UINT nElapse) { return ::SetTimer(m_hWnd, nIDEvent, nElapse, nullptr); }
    BOOL KillTimer(UINT_PTR nIDEvent) { return ::KillTimer(m_hWnd, nIDEvent); }
    HMENU GetMenu() const { return ::GetMenu(m_hWnd); }
    BOOL SetMenu(HMENU hMenu) { return ::SetMenu(m_hWnd, hMenu); }
    void DrawMenuBar() { ::DrawMenuBar(m_hWnd); }
    int SetScrollPos(int nBar, int nPos, BOOL bRedraw = TRUE) { return ::SetScrollPos(m_hWnd, nBar, nPos, bRedraw); }
    int GetScrollPos(int nBar) const { return ::GetScrollPos(m_hWnd, nBar); }
    BOOL SetScrollInfo(int nBar, SCROLLINFO* pInfo, BOOL bRedraw = TRUE) { return ::SetScrollInfo(m_hWnd, nBar, pInfo, bRedraw); }
    BOOL GetScrollInfo(int nBar, SCROLLINFO* pInfo, UINT nMask = SIF_ALL) const;
    void ShowScrollBar(UINT nBar, BOOL bShow = TRUE) { ::ShowScrollBar(m_hWnd, static_cast<int>(nBar), bShow); }
    // A scroll-bar control that serves as this window's bar (SB_HORZ, SB_VERT), or null when the
    // window uses its own bars.
    virtual HWND GetScrollBarCtrl(int nBar) const
    {
        (void)nBar;
        return nullptr;
    }
    CDC* GetDC();
    int ReleaseDC(CDC* pDC);
    int MessageBox(LPCTSTR pszText, LPCTSTR pszCaption = nullptr, UINT nType = MB_OK);

    // Message handlers. The base versions run the default processing of the current message.
    virtual int OnCreate(LPCREATESTRUCT lpCreateStruct);
    virtual void OnDestroy();
    virtual void OnNcDestroy();
    virtual void OnClose();
    virtual void OnSize(UINT nType, int cx, int cy);
    virtual void OnMove(int x, int y);
    virtual void OnPaint();
    virtual BOOL OnEraseBkgnd(CDC* pDC);
    virtual void OnTimer(UINT_PTR nIDEvent);
    virtual void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysKeyUp(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnSysChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    virtual void OnLButtonDown(UINT nFlags, CPoint point);
    virtual void OnLButtonUp(UINT nFlags, CPoint point);
    virtual void OnLButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnRButtonDown(UINT nFlags, CPoint point);
    virtual void OnRButtonUp(UINT nFlags, CPoint point);
    virtual void OnRButtonDblClk(UINT nFlags, CPoint point);
    virtual void OnMButtonDown(UINT nFlags, CPoint point);
    virtual void OnMButtonUp(UINT nFlags, CPoint point);
    virtual void OnMouseMove(UINT nFlags, CPoint point);
    virtual BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt);
    virtual void OnMouseLeave();
    virtual void OnSetFocus(CWnd* pOldWnd);
    virtual void OnKillFocus(CWnd* pNewWnd);
    virtual void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    virtual void OnActivateApp(BOOL bActive, DWORD dwThreadID);
    virtual int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    virtual BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    virtual void OnVScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual void OnHScroll(UINT nSBCode, UINT nPos, CWnd* pScrollBar);
    virtual void OnContextMenu(CWnd* pWnd, CPoint pos);
    virtual BOOL OnCopyData(CWnd* pWnd, COPYDATASTRUCT* pCopyDataStruct);
    virtual void OnDropFiles(HDROP hDropInfo);
    virtual UINT OnGetDlgCode();
    virtual void OnCaptureChanged(CWnd* pWnd);
    virtual void OnCancelMode();
    virtual void OnShowWindow(BOOL bShow, UINT nStatus);
    virtual void OnWindowPosChanged(WINDOWPOS* pPos);
    virtual void OnGetMinMaxInfo(MINMAXINFO* pInfo);
    virtual void OnSysCommand(UINT nID, LPARAM lParam);
    virtual void OnInitMenuPopup(HMENU hPopupMenu, UINT nIndex, BOOL bSysMenu);
    virtual void OnMenuSelect(UINT nItemID, UINT nFlags, HMENU hSysMenu);
    virtual void OnEnterIdle(UINT nWhy, CWnd* pWho);
    virtual void OnSettingChange(UINT uFlags, LPCTSTR pszSection);
    virtual void OnSysColorChange();
    virtual HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    virtual void OnEnable(BOOL bEnable);
    virtual BOOL OnQueryEndSession();
    virtual void OnEndSession(BOOL bEnding);
    virtual LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);

    // Registers (once) a window class of the framework with the given look and returns its name.
    static LPCTSTR RegisterWndClass(UINT nClassStyle, HCURSOR hCursor = nullptr, HBRUSH hbrBackground = nullptr, HICON hIcon = nullptr);

protected:
    WNDPROC m_pfnSuper = nullptr;   // the window procedure this object subclassed, if any

    DECLARE_MESSAGE_MAP()

private:
    // Sends the reflected forms of a child's notifications to that child.
    BOOL ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult);
    friend LRESULT CALLBACK AfxWndProc(HWND, UINT, WPARAM, LPARAM);
    friend LRESULT CALLBACK AfxCbtFilterHook(int, WPARAM, LPARAM);
};

// The window procedure of every window the framework creates or subclasses.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// Attaches the next window this thread creates to pWnd (used around CreateWindowEx and dialog creation).
void AfxHookWindowCreate(CWnd* pWnd);
// Ends the hook; FALSE when the window was not created.
BOOL AfxUnhookWindowCreate();
// Deletes the temporary objects made by CWnd::FromHandle on this thread.
void AfxDeleteTempWindows();
// Reports an exception caught at the edge of a window procedure or a command.
void AfxReportException(const char* pszWhat);
// Registers a window class; FALSE only when registration failed for another reason than "exists".
BOOL AfxRegisterClass(WNDCLASSA* pWndClass);

// A command-state element used to ask whether a command is enabled before it runs.
#include "framework/base/CmdUI.h"
class CTestCmdUI : public CCmdUI
{
public:
    explicit CTestCmdUI(UINT nID) : CCmdUI(nID) {}
};
