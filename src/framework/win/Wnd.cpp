/*
 * Wraps Win32 windows in CWnd objects and routes their messages into the framework's message maps.
 * Each thread keeps a permanent map from a handle to the object that owns it and a temporary map
 * of wrappers that FromHandle makes on demand, which AfxDeleteTempWindows empties. CreateEx arms a
 * per-thread CBT hook, so the object is attached and switched to AfxWndProc before its window
 * handles the messages that follow. AfxWndProc finds the object, records the current message and
 * calls WindowProc. WindowProc passes the message to OnWndMsg, which tries commands,
 * notifications, reflection to a child control, ON_MESSAGE entries and then the fixed On...
 * handlers, and otherwise falls back to the previous or default window procedure; WM_NCDESTROY
 * detaches the object and ends with PostNcDestroy.
 */
#include "framework/win/Wnd.h"

#include <new>


#include "framework/base/Exceptions.h"
#include "framework/win/DC.h"
#include "framework/win/FrameWnd.h"
#include "framework/win/ThreadState.h"
#include "framework/win/WinApp.h"

IMPLEMENT_DYNCREATE(CWnd, CCmdTarget)

BEGIN_MESSAGE_MAP(CWnd, CCmdTarget)
END_MESSAGE_MAP()

NUV_THREAD_STATE& AfxGetThreadState()
{
    // All of this state is per thread: the handle maps, the window waiting for the creation hook
    // and the message being handled. An object attached on one thread cannot be found by
    // FromHandlePermanent on another.
    thread_local NUV_THREAD_STATE s_state;
    return s_state;
}

// Turns the exception now being handled into a message box. It must be called only while an
// exception is active, because the bare rethrow needs one. pszWhat is used only for exceptions of
// unknown type: "handling a window message" gives "An unexpected error occurred while handling a
// window message."
void AfxReportException(const char* pszWhat)
{
    // Called from inside a catch block: rethrow to learn what was caught.
    CString strMessage;
    try
    {
        throw;
    }
    catch (const CException& e)
    {
        strMessage = e.GetErrorMessage();
    }
    catch (const std::bad_alloc&)
    {
        strMessage = CMemoryException().GetErrorMessage();
    }
    catch (...)
    {
        strMessage.Format("An unexpected error occurred while %s.", pszWhat);
    }
    AfxMessageBox(strMessage, MB_OK | MB_ICONEXCLAMATION);
}

// Runs on the creating thread for each window that thread creates while the hook is installed.
// pWndInit is cleared before the object is attached, so a window created during PreSubclassWindow
// or during the creation messages is not claimed by the same object.
LRESULT CALLBACK AfxCbtFilterHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    NUV_THREAD_STATE& state = AfxGetThreadState();
    if (nCode == HCBT_CREATEWND && state.pWndInit)
    {
        CWnd* pWnd = state.pWndInit;
        state.pWndInit = nullptr;
        const HWND hWnd = reinterpret_cast<HWND>(wParam);
        // The object is attached before the window procedure is swapped, so the messages that
        // follow already find it in the permanent map through AfxWndProc.
        pWnd->Attach(hWnd);
        pWnd->PreSubclassWindow();
        const WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
        // For classes that already use AfxWndProc, such as those from RegisterWndClass, no
        // superclass procedure is stored and DefWindowProc falls back to DefWindowProcA. Otherwise
        // the class's own procedure becomes the one that unhandled messages are passed to.
        if (pfnOld != &AfxWndProc)
            pWnd->m_pfnSuper = pfnOld;
    }
    // The event is always passed on, so other CBT hooks on the thread still run.
    return ::CallNextHookEx(state.hHookCbt, nCode, wParam, lParam);
}

// Arms the creation hook for pWnd. The hook is installed once per thread and stays until
// AfxUnhookWindowCreate. Each call must be followed by the create call and then
// AfxUnhookWindowCreate, in the order CreateEx uses.
void AfxHookWindowCreate(CWnd* pWnd)
{
    NUV_THREAD_STATE& state = AfxGetThreadState();
    if (!state.hHookCbt)
        state.hHookCbt = ::SetWindowsHookExA(WH_CBT, &AfxCbtFilterHook, nullptr, ::GetCurrentThreadId());
    state.pWndInit = pWnd;
}

// Returns FALSE when the armed window was never claimed by the hook. Clearing pWndInit here keeps
// a later, unrelated window creation from being attached to this object.
BOOL AfxUnhookWindowCreate()
{
    NUV_THREAD_STATE& state = AfxGetThreadState();
    if (state.hHookCbt)
    {
        ::UnhookWindowsHookEx(state.hHookCbt);
        state.hHookCbt = nullptr;
    }
    if (state.pWndInit)
    {
        state.pWndInit = nullptr;
        return FALSE;
    }
    return TRUE;
}

// After this call, any pointer that FromHandle returned for an unowned window is dangling, so such
// pointers must not be kept past it. Temporary DC wrappers are released in the same step.
void AfxDeleteTempWindows()
{
    NUV_THREAD_STATE& state = AfxGetThreadState();
    for (auto& entry : state.mapTemporary)
        entry.second->m_hWnd = nullptr;   // temporary wrappers never own their windows
    state.mapTemporary.clear();
    state.arTemporaryDCs.clear();
}

// Registration is done once per name and instance. A class that already exists under that name
// counts as success and keeps its existing settings.
BOOL AfxRegisterClass(WNDCLASSA* pWndClass)
{
    WNDCLASSA wcExisting;
    if (::GetClassInfoA(pWndClass->hInstance, pWndClass->lpszClassName, &wcExisting))
        return TRUE;
    return ::RegisterClassA(pWndClass) != 0;
}

// Messages for a handle with no owning object, such as a window that was detached, go straight to
// DefWindowProcA.
LRESULT CALLBACK AfxWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
    if (!pWnd)
        return ::DefWindowProcA(hWnd, message, wParam, lParam);

    NUV_THREAD_STATE& state = AfxGetThreadState();
    // Handlers send messages that re-enter this procedure. The outer message is restored
    // afterwards, so a Default() call that comes after a nested SendMessage still forwards the
    // outer message and not the inner one.
    const MSG msgOld = state.msgCurrent;
    state.msgCurrent.hwnd = hWnd;
    state.msgCurrent.message = message;
    state.msgCurrent.wParam = wParam;
    state.msgCurrent.lParam = lParam;

    LRESULT lResult = 0;
    try
    {
        lResult = pWnd->WindowProc(message, wParam, lParam);
    }
    catch (...)
    {
        // Nothing may unwind through the system's window procedure.
        AfxReportException("handling a window message");
        // Any message whose handler threw gets 0 as its result.
        lResult = 0;
    }
    state.msgCurrent = msgOld;
    return lResult;
}

// Destroying the window sends WM_NCDESTROY through WindowProc, which detaches and calls
// PostNcDestroy while this destructor is still running. Inside a destructor, those virtual calls
// resolve to CWnd's own versions. Only the owning object destroys the window; a temporary or stack
// wrapper never does.
CWnd::~CWnd()
{
    if (m_hWnd && FromHandlePermanent(m_hWnd) == this)
    {
        // The object goes before its window: the window must not keep calling into it.
        ::DestroyWindow(m_hWnd);
        // WindowProc clears m_hWnd on WM_NCDESTROY. If it is still set, the window survived, and
        // Detach removes the map entry so AfxWndProc cannot reach this object.
        if (m_hWnd)
            Detach();
    }
}

// Only looks up objects attached with Attach and never creates one. Returns null for an unknown or
// null handle.
CWnd* CWnd::FromHandlePermanent(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    NUV_THREAD_STATE& state = AfxGetThreadState();
    auto it = state.mapPermanent.find(hWnd);
    return it == state.mapPermanent.end() ? nullptr : it->second;
}

// If no object owns the handle, a temporary wrapper is made once per handle on this thread and
// then reused. For example, two calls with the same unowned handle return the same pointer until
// AfxDeleteTempWindows frees it.
CWnd* CWnd::FromHandle(HWND hWnd)
{
    if (!hWnd)
        return nullptr;
    if (CWnd* p = FromHandlePermanent(hWnd))
        return p;
    NUV_THREAD_STATE& state = AfxGetThreadState();
    auto& ptr = state.mapTemporary[hWnd];
    if (!ptr)
        ptr = std::make_unique<CWnd>(hWnd);
    return ptr.get();
}

// If a temporary wrapper exists for the same handle, its m_hWnd is nulled before it is erased, so
// destroying it cannot touch the window. After that, FromHandle returns this object. If another
// object already owned the handle, the map entry now points here and the other object's m_hWnd is
// not changed.
BOOL CWnd::Attach(HWND hWnd)
{
    if (!hWnd)
        return FALSE;
    NUV_THREAD_STATE& state = AfxGetThreadState();
    auto it = state.mapTemporary.find(hWnd);
    if (it != state.mapTemporary.end())
    {
        it->second->m_hWnd = nullptr;
        state.mapTemporary.erase(it);
    }
    m_hWnd = hWnd;
    state.mapPermanent[hWnd] = this;
    return TRUE;
}

// The map entry is removed only when it points to this object, so detaching an object that is no
// longer current does not unmap the window's real owner. Returns the former handle, or null if
// there was none.
HWND CWnd::Detach()
{
    HWND hWnd = m_hWnd;
    if (hWnd)
    {
        NUV_THREAD_STATE& state = AfxGetThreadState();
        auto it = state.mapPermanent.find(hWnd);
        if (it != state.mapPermanent.end() && it->second == this)
            state.mapPermanent.erase(it);
    }
    m_hWnd = nullptr;
    return hWnd;
}

// For windows that already exist, such as dialog controls. It takes the same steps as the creation
// hook: attach, PreSubclassWindow, then swap the window procedure.
BOOL CWnd::SubclassWindow(HWND hWnd)
{
    if (!Attach(hWnd))
        return FALSE;
    PreSubclassWindow();
    const WNDPROC pfnOld = reinterpret_cast<WNDPROC>(
        ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&AfxWndProc)));
    if (pfnOld != &AfxWndProc)
        m_pfnSuper = pfnOld;
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT nID, CWnd* pParent)
{
    const HWND hWndControl = pParent ? ::GetDlgItem(pParent->m_hWnd, static_cast<int>(nID)) : nullptr;
    return hWndControl ? SubclassWindow(hWndControl) : FALSE;
}

// The saved procedure is put back only if one was stored. A window whose class already used
// AfxWndProc keeps calling it, and once detached it falls through to DefWindowProcA.
HWND CWnd::UnsubclassWindow()
{
    if (m_pfnSuper)
        ::SetWindowLongPtrA(m_hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
    m_pfnSuper = nullptr;
    return Detach();
}

// Builds the class name from the instance and every parameter, so one combination always maps to
// one class and different combinations get distinct classes. The name lives in a per-thread
// buffer, and the next call on the same thread overwrites it; CreateEx uses it at once.
LPCTSTR CWnd::RegisterWndClass(UINT nClassStyle, HCURSOR hCursor, HBRUSH hbrBackground, HICON hIcon)
{
    thread_local char s_szName[96];
    const HINSTANCE hInstance = ::GetModuleHandleA(nullptr);
    std::snprintf(s_szName, sizeof(s_szName), "NuvWnd:%p:%x:%p:%p:%p", static_cast<void*>(hInstance), nClassStyle,
                  static_cast<void*>(hCursor), static_cast<void*>(hbrBackground), static_cast<void*>(hIcon));
    WNDCLASSA wc = {};
    wc.style = nClassStyle;
    wc.lpfnWndProc = &AfxWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = hCursor;
    wc.hbrBackground = hbrBackground;
    wc.hIcon = hIcon;
    wc.lpszClassName = s_szName;
    AfxRegisterClass(&wc);
    return s_szName;
}

BOOL CWnd::PreCreateWindow(CREATESTRUCT& cs)
{
    // When no class is given, a framework class with double-click messages and the arrow cursor is
    // used.
    if (!cs.lpszClass)
        cs.lpszClass = RegisterWndClass(CS_DBLCLKS, ::LoadCursor(nullptr, IDC_ARROW));
    return TRUE;
}

BOOL CWnd::Create(LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd,
                  UINT nID, void* pContext)
{
    // WS_CHILD is always added, so rect is taken in the parent's client coordinates. pContext
    // becomes the lpCreateParams of the creation.
    return CreateEx(0, pszClassName, pszWindowName, dwStyle | WS_CHILD, rect, pParentWnd, nID, pContext);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, const RECT& rect,
                    CWnd* pParentWnd, UINT nID, LPVOID lpParam)
{
    // Converts the rect to a position and a size; {10, 20, 110, 70} gives x 10, y 20, width 100,
    // height 50. The control ID travels in the HMENU slot, which Win32 uses as the child ID for
    // child windows.
    return CreateEx(dwExStyle, pszClassName, pszWindowName, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(nID)), lpParam);
}

BOOL CWnd::CreateEx(DWORD dwExStyle, LPCTSTR pszClassName, LPCTSTR pszWindowName, DWORD dwStyle, int x, int y,
                    int nWidth, int nHeight, HWND hWndParent, HMENU nIDorHMenu, LPVOID lpParam)
{
    CREATESTRUCT cs = {};
    cs.dwExStyle = dwExStyle;
    cs.lpszClass = pszClassName;
    cs.lpszName = pszWindowName;
    cs.style = static_cast<LONG>(dwStyle);
    cs.x = x;
    cs.y = y;
    cs.cx = nWidth;
    cs.cy = nHeight;
    cs.hwndParent = hWndParent;
    cs.hMenu = nIDorHMenu;
    cs.hInstance = ::GetModuleHandleA(nullptr);
    cs.lpCreateParams = lpParam;
    if (!PreCreateWindow(cs))
    {
        // On refusal, PostNcDestroy is called just as it would be after WM_NCDESTROY, so the
        // object ends the same way in both cases.
        PostNcDestroy();
        return FALSE;
    }
    AfxHookWindowCreate(this);
    const HWND hWnd = ::CreateWindowExA(cs.dwExStyle, cs.lpszClass, cs.lpszName, static_cast<DWORD>(cs.style), cs.x,
                                        cs.y, cs.cx, cs.cy, cs.hwndParent, cs.hMenu, cs.hInstance, cs.lpCreateParams);
    // The hook is removed before the result is checked, so neither the hook nor pWndInit outlives
    // this creation.
    AfxUnhookWindowCreate();
    if (!hWnd)
    {
        // A failed creation may still have attached the handle before WM_CREATE refused.
        if (m_hWnd)
            Detach();
        return FALSE;
    }
    return TRUE;
}

BOOL CWnd::DestroyWindow()
{
    if (!m_hWnd)
        return FALSE;
    return ::DestroyWindow(m_hWnd);
}

// WM_NCDESTROY is the window's last message. Nothing after PostNcDestroy touches a member, because
// PostNcDestroy may end the object; only the local lResult is returned.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    LRESULT lResult = 0;
    if (!OnWndMsg(message, wParam, lParam, &lResult))
        lResult = DefWindowProc(message, wParam, lParam);
    if (message == WM_NCDESTROY)
    {
        // The window is gone: detach, give the window procedure back, and let the object end.
        const HWND hWnd = m_hWnd;
        // With the original procedure back in place, any message the system still sends after this
        // point goes to that procedure and not to AfxWndProc.
        if (m_pfnSuper && hWnd)
            ::SetWindowLongPtrA(hWnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_pfnSuper));
        m_pfnSuper = nullptr;
        Detach();
        PostNcDestroy();
    }
    return lResult;
}

// A window procedure read from GWLP_WNDPROC must be called through CallWindowProcA, which is why
// the stored superclass procedure is not called directly.
LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_pfnSuper)
        return ::CallWindowProcA(m_pfnSuper, m_hWnd, message, wParam, lParam);
    return ::DefWindowProcA(m_hWnd, message, wParam, lParam);
}

// Forwards the message now being handled, with its original parameters, which is why the On...
// handlers can ignore their arguments. It reads the message that AfxWndProc recorded, so it is
// meaningful only while AfxWndProc is handling one.
LRESULT CWnd::Default()
{
    const MSG& msg = AfxGetThreadState().msgCurrent;
    return DefWindowProc(msg.message, msg.wParam, msg.lParam);
}

BOOL CWnd::PreTranslateMessage(MSG*)
{
    return FALSE;
}

BOOL CWnd::OnCmdMsg(UINT nID, UINT nCode, void* pExtra, NUV_CMDHANDLERINFO* pHandlerInfo)
{
    return CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// Commands from a menu or an accelerator first ask the update handlers through CTestCmdUI. A
// disabled command returns TRUE, so it neither runs nor reaches the default procedure. Commands
// from a control give the control the first chance through reflection, and otherwise go to the map
// under the control's ID with its notification code.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const UINT nID = LOWORD(wParam);
    const HWND hWndCtrl = reinterpret_cast<HWND>(lParam);
    UINT nCode = HIWORD(wParam);
    if (!hWndCtrl)
    {
        // A menu item or an accelerator: a command whose update rule disables it does not run.
        if (nID == 0)
            return FALSE;
        CTestCmdUI state(nID);
        OnCmdMsg(nID, CN_UPDATE_COMMAND_UI, &state, nullptr);
        if (!state.m_bEnabled)
            return TRUE;
        // Menu items report code 0 and accelerators report 1. Both become CN_COMMAND, so one map
        // entry serves both.
        nCode = CN_COMMAND;
    }
    else
    {
        LRESULT lResult = 0;
        if (ReflectToChild(hWndCtrl, WM_COMMAND, wParam, lParam, &lResult))
            return TRUE;
        if (nID == 0)
            return FALSE;
    }
    return OnCmdMsg(nID, nCode, nullptr, nullptr);
}

// The control that sent the notification gets the first chance through reflection. After that, the
// entry looked up is the control's ID with NUV_CN_NOTIFY of the code, and the handler sets the
// result through the pointer in NUV_NOTIFY.
BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
    if (!pHeader)
        return FALSE;
    if (pHeader->hwndFrom && ReflectToChild(pHeader->hwndFrom, WM_NOTIFY, pHeader->idFrom, lParam, pResult))
        return TRUE;
    NUV_NOTIFY notify{pHeader, pResult};
    return OnCmdMsg(static_cast<UINT>(pHeader->idFrom), NUV_CN_NOTIFY(static_cast<int>(pHeader->code)), &notify, nullptr);
}

// Only windows owned by an object take reflected messages. A window that names itself as the
// source is excluded, so a message cannot loop back into the same window.
BOOL CWnd::ReflectToChild(HWND hWndChild, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    CWnd* pChild = FromHandlePermanent(hWndChild);
    if (!pChild || pChild == this)
        return FALSE;
    return pChild->OnChildNotify(message, wParam, lParam, pResult);
}

// CCmdTarget::OnCmdMsg is called directly, so an override of OnCmdMsg in a derived class does not
// re-route reflected messages. The lookup key is the child's own control ID.
BOOL CWnd::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const UINT nID = static_cast<UINT>(GetDlgCtrlID());
    switch (message)
    {
    case WM_COMMAND:
        return CCmdTarget::OnCmdMsg(nID, NUV_CN_REFLECT_COMMAND(HIWORD(wParam)), nullptr, nullptr);
    case WM_NOTIFY:
    {
        NMHDR* pHeader = reinterpret_cast<NMHDR*>(lParam);
        NUV_NOTIFY notify{pHeader, pResult};
        return CCmdTarget::OnCmdMsg(nID, NUV_CN_REFLECT_NOTIFY(static_cast<int>(pHeader->code)), &notify, nullptr);
    }
    default:
    {
        // Owner drawing and colour messages: handled by ON_MESSAGE(WM_REFLECT_BASE + message, ...).
        NUV_MESSAGE msg{wParam, lParam, 0};
        // A reflected WM_CTLCOLORSTATIC, for example, looks up WM_REFLECT_BASE +
        // WM_CTLCOLORSTATIC, and the handler's lResult becomes the parent's result. FALSE lets the
        // parent handle the message normally.
        if (!CCmdTarget::OnCmdMsg(WM_REFLECT_BASE + message, NUV_CN_MESSAGE, &msg, nullptr))
            return FALSE;
        if (pResult)
            *pResult = msg.lResult;
        return TRUE;
    }
    }
}

namespace
{
CPoint PointFromLParam(LPARAM lParam)
{
    return CPoint(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
}

// Finds the control that a parent-directed message concerns so the message can be reflected to it.
// Menus have no control: WM_DRAWITEM for ODT_MENU gives null, and WM_MEASUREITEM carries a wParam
// of 0 for menus. Scroll messages from a window's standard scroll bars have a null lParam, so they
// are not reflected.
HWND ControlOfOwnerMessage(UINT message, WPARAM wParam, LPARAM lParam, HWND hWndParent)
{
    switch (message)
    {
    case WM_DRAWITEM: return reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->CtlType == ODT_MENU ? nullptr : reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem;
    case WM_MEASUREITEM: return wParam ? ::GetDlgItem(hWndParent, static_cast<int>(wParam)) : nullptr;
    case WM_DELETEITEM: return reinterpret_cast<DELETEITEMSTRUCT*>(lParam)->hwndItem;
    case WM_COMPAREITEM: return reinterpret_cast<COMPAREITEMSTRUCT*>(lParam)->hwndItem;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_CHARTOITEM:
    case WM_VKEYTOITEM: return reinterpret_cast<HWND>(lParam);
    default: return nullptr;
    }
}
}

// Handling order is: WM_COMMAND, WM_NOTIFY, reflection, ON_MESSAGE entries, then the fixed
// handlers. FALSE makes WindowProc call the default procedure. Because ON_MESSAGE entries are
// checked before the switch, an ON_MESSAGE entry for WM_SIZE replaces OnSize.
BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    LRESULT& lResult = *pResult;
    lResult = 0;

    if (message == WM_COMMAND)
    {
        if (!OnCommand(wParam, lParam))
            return FALSE;
        lResult = 1;
        return TRUE;
    }
    if (message == WM_NOTIFY)
    {
        LRESULT lNotify = 0;
        // An unhandled notification goes on to the default procedure.
        if (!OnNotify(wParam, lParam, &lNotify))
            return FALSE;
        lResult = lNotify;
        return TRUE;
    }

    // Messages a control handles for itself, reflected from its parent first.
    if (const HWND hWndControl = ControlOfOwnerMessage(message, wParam, lParam, m_hWnd))
    {
        if (ReflectToChild(hWndControl, message, wParam, lParam, pResult))
            return TRUE;
    }

    // ON_MESSAGE entries of the map.
    {
        NUV_MESSAGE msg{wParam, lParam, 0};
        if (CCmdTarget::OnCmdMsg(message, NUV_CN_MESSAGE, &msg, nullptr))
        {
            lResult = msg.lResult;
            return TRUE;
        }
    }

    switch (message)
    {
    case WM_CREATE: lResult = OnCreate(reinterpret_cast<LPCREATESTRUCT>(lParam)); return TRUE;
    case WM_DESTROY: OnDestroy(); return TRUE;
    case WM_NCDESTROY: OnNcDestroy(); return TRUE;
    case WM_CLOSE: OnClose(); return TRUE;
    case WM_SIZE: OnSize(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_MOVE: OnMove(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)); return TRUE;
    case WM_PAINT: OnPaint(); return TRUE;
    // The DC and window pointers passed to handlers may be temporary wrappers that
    // AfxDeleteTempWindows frees, so handlers must not store them.
    case WM_ERASEBKGND: lResult = OnEraseBkgnd(CDC::FromHandle(reinterpret_cast<HDC>(wParam))); return TRUE;
    case WM_TIMER: OnTimer(wParam); return TRUE;
    case WM_KEYDOWN: OnKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_KEYUP: OnKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SYSKEYDOWN: OnSysKeyDown(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SYSKEYUP: OnSysKeyUp(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_CHAR: OnChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_SYSCHAR: OnSysChar(static_cast<UINT>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_LBUTTONDOWN: OnLButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_LBUTTONUP: OnLButtonUp(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_LBUTTONDBLCLK: OnLButtonDblClk(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_RBUTTONDOWN: OnRButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_RBUTTONUP: OnRButtonUp(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_RBUTTONDBLCLK: OnRButtonDblClk(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_MBUTTONDOWN: OnMButtonDown(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_MBUTTONUP: OnMButtonUp(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_MOUSEMOVE: OnMouseMove(static_cast<UINT>(wParam), PointFromLParam(lParam)); return TRUE;
    case WM_MOUSEWHEEL:
        lResult = OnMouseWheel(GET_KEYSTATE_WPARAM(wParam), GET_WHEEL_DELTA_WPARAM(wParam), PointFromLParam(lParam));
        return TRUE;
    case WM_MOUSELEAVE: OnMouseLeave(); return TRUE;
    case WM_SETFOCUS: OnSetFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_KILLFOCUS: OnKillFocus(FromHandle(reinterpret_cast<HWND>(wParam))); return TRUE;
    case WM_ACTIVATE:
        OnActivate(LOWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam)), HIWORD(wParam));
        return TRUE;
    case WM_ACTIVATEAPP: OnActivateApp(static_cast<BOOL>(wParam), static_cast<DWORD>(lParam)); return TRUE;
    case WM_MOUSEACTIVATE:
        lResult = OnMouseActivate(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    case WM_SETCURSOR:
        lResult = OnSetCursor(FromHandle(reinterpret_cast<HWND>(wParam)), LOWORD(lParam), HIWORD(lParam));
        return TRUE;
    // Scroll messages from a scroll-bar control are first offered to the control through
    // reflection; these handlers run only when reflection did not handle them.
    case WM_VSCROLL: OnVScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_HSCROLL: OnHScroll(LOWORD(wParam), HIWORD(wParam), FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_CONTEXTMENU: OnContextMenu(FromHandle(reinterpret_cast<HWND>(wParam)), PointFromLParam(lParam)); return TRUE;
    case WM_COPYDATA:
        lResult = OnCopyData(FromHandle(reinterpret_cast<HWND>(wParam)), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        return TRUE;
    case WM_DROPFILES: OnDropFiles(reinterpret_cast<HDROP>(wParam)); return TRUE;
    case WM_GETDLGCODE: lResult = OnGetDlgCode(); return TRUE;
    case WM_CAPTURECHANGED: OnCaptureChanged(FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_CANCELMODE: OnCancelMode(); return TRUE;
    case WM_SHOWWINDOW: OnShowWindow(static_cast<BOOL>(wParam), static_cast<UINT>(lParam)); return TRUE;
    case WM_WINDOWPOSCHANGED: OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam)); return TRUE;
    case WM_GETMINMAXINFO: OnGetMinMaxInfo(reinterpret_cast<MINMAXINFO*>(lParam)); return TRUE;
    case WM_SYSCOMMAND: OnSysCommand(static_cast<UINT>(wParam), lParam); return TRUE;
    case WM_INITMENUPOPUP: OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam)); return TRUE;
    case WM_MENUSELECT: OnMenuSelect(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HMENU>(lParam)); return TRUE;
    case WM_ENTERIDLE: OnEnterIdle(static_cast<UINT>(wParam), FromHandle(reinterpret_cast<HWND>(lParam))); return TRUE;
    case WM_SETTINGCHANGE: OnSettingChange(static_cast<UINT>(wParam), reinterpret_cast<LPCTSTR>(lParam)); return TRUE;
    case WM_SYSCOLORCHANGE: OnSysColorChange(); return TRUE;
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        // Subtracting WM_CTLCOLORMSGBOX gives the CTLCOLOR_ kind: WM_CTLCOLOREDIT (0x0133) minus
        // 0x0132 is 1, which is CTLCOLOR_EDIT.
        lResult = reinterpret_cast<LRESULT>(OnCtlColor(CDC::FromHandle(reinterpret_cast<HDC>(wParam)),
                                                       FromHandle(reinterpret_cast<HWND>(lParam)), message - WM_CTLCOLORMSGBOX));
        return TRUE;
    case WM_ENABLE: OnEnable(static_cast<BOOL>(wParam)); return TRUE;
    case WM_QUERYENDSESSION: lResult = OnQueryEndSession(); return TRUE;
    case WM_ENDSESSION: OnEndSession(static_cast<BOOL>(wParam)); return TRUE;
    case WM_IDLEUPDATECMDUI: lResult = OnIdleUpdateCmdUI(wParam, lParam); return TRUE;
    default: return FALSE;
    }
}

// Each base handler forwards the current message through Default, so an override that calls the
// base continues normal processing.
int CWnd::OnCreate(LPCREATESTRUCT) { return static_cast<int>(Default()); }
void CWnd::OnDestroy() { Default(); }
void CWnd::OnNcDestroy() { Default(); }
void CWnd::OnClose() { Default(); }
void CWnd::OnSize(UINT, int, int) { Default(); }
void CWnd::OnMove(int, int) { Default(); }
void CWnd::OnPaint() { Default(); }
BOOL CWnd::OnEraseBkgnd(CDC*) { return static_cast<BOOL>(Default()); }
void CWnd::OnTimer(UINT_PTR) { Default(); }
void CWnd::OnKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyDown(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysKeyUp(UINT, UINT, UINT) { Default(); }
void CWnd::OnChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnSysChar(UINT, UINT, UINT) { Default(); }
void CWnd::OnLButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnLButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnLButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnRButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnRButtonDblClk(UINT, CPoint) { Default(); }
void CWnd::OnMButtonDown(UINT, CPoint) { Default(); }
void CWnd::OnMButtonUp(UINT, CPoint) { Default(); }
void CWnd::OnMouseMove(UINT, CPoint) { Default(); }
BOOL CWnd::OnMouseWheel(UINT, short, CPoint) { return static_cast<BOOL>(Default()); }
void CWnd::OnMouseLeave() { Default(); }
void CWnd::OnSetFocus(CWnd*) { Default(); }
void CWnd::OnKillFocus(CWnd*) { Default(); }
void CWnd::OnActivate(UINT, CWnd*, BOOL) { Default(); }
void CWnd::OnActivateApp(BOOL, DWORD) { Default(); }
int CWnd::OnMouseActivate(CWnd*, UINT, UINT) { return static_cast<int>(Default()); }
BOOL CWnd::OnSetCursor(CWnd*, UINT, UINT) { return static_cast<BOOL>(Default()); }
void CWnd::OnVScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnHScroll(UINT, UINT, CWnd*) { Default(); }
void CWnd::OnContextMenu(CWnd*, CPoint) { Default(); }
BOOL CWnd::OnCopyData(CWnd*, COPYDATASTRUCT*) { return static_cast<BOOL>(Default()); }
void CWnd::OnDropFiles(HDROP) { Default(); }
UINT CWnd::OnGetDlgCode() { return static_cast<UINT>(Default()); }
void CWnd::OnCaptureChanged(CWnd*) { Default(); }
void CWnd::OnCancelMode() { Default(); }
void CWnd::OnShowWindow(BOOL, UINT) { Default(); }
void CWnd::OnWindowPosChanged(WINDOWPOS*) { Default(); }
void CWnd::OnGetMinMaxInfo(MINMAXINFO*) { Default(); }
void CWnd::OnSysCommand(UINT, LPARAM) { Default(); }
void CWnd::OnInitMenuPopup(HMENU, UINT, BOOL) { Default(); }
void CWnd::OnMenuSelect(UINT, UINT, HMENU) { Default(); }
void CWnd::OnEnterIdle(UINT, CWnd*) { Default(); }
void CWnd::OnSettingChange(UINT, LPCTSTR) { Default(); }
void CWnd::OnSysColorChange() { Default(); }
HBRUSH CWnd::OnCtlColor(CDC*, CWnd*, UINT) { return reinterpret_cast<HBRUSH>(Default()); }
void CWnd::OnEnable(BOOL) { Default(); }
BOOL CWnd::OnQueryEndSession() { return static_cast<BOOL>(Default()); }
void CWnd::OnEndSession(BOOL) { Default(); }
// This message is the framework's own, so it is not forwarded to the default procedure and does
// nothing unless overridden.
LRESULT CWnd::OnIdleUpdateCmdUI(WPARAM, LPARAM) { return 0; }

// Walks the children in z-order. Each message is sent, so each child finishes handling it before
// the next child gets it. The stack CWnd used for recursion only borrows the handle; its
// destructor does not destroy the window because no map entry points to it.
void CWnd::SendMessageToDescendants(UINT message, WPARAM wParam, LPARAM lParam, BOOL bDeep) const
{
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT))
    {
        ::SendMessageA(hChild, message, wParam, lParam);
        if (bDeep && ::GetTopWindow(hChild))
            CWnd(hChild).SendMessageToDescendants(message, wParam, lParam, TRUE);
    }
}

namespace
{
// Returns FALSE without touching the window when the bits already match. For example, removing a
// bit that is not set and adding nothing changes nothing. When nFlags is nonzero, SetWindowPos
// applies the change while keeping position, size, z-order and activation.
BOOL ModifyWindowLong(HWND hWnd, int nIndex, DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    const DWORD dwStyle = static_cast<DWORD>(::GetWindowLongPtrA(hWnd, nIndex));
    const DWORD dwNew = (dwStyle & ~dwRemove) | dwAdd;
    if (dwStyle == dwNew)
        return FALSE;
    ::SetWindowLongPtrA(hWnd, nIndex, static_cast<LONG_PTR>(dwNew));
    if (nFlags)
        ::SetWindowPos(hWnd, nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | nFlags);
    return TRUE;
}
}

BOOL CWnd::ModifyStyle(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowLong(m_hWnd, GWL_STYLE, dwRemove, dwAdd, nFlags);
}

BOOL CWnd::ModifyStyleEx(DWORD dwRemove, DWORD dwAdd, UINT nFlags)
{
    return ModifyWindowLong(m_hWnd, GWL_EXSTYLE, dwRemove, dwAdd, nFlags);
}

CWnd* CWnd::GetOwner() const
{
    return FromHandle(::GetWindow(m_hWnd, GW_OWNER));
}

// Climbs through the parents while the current window has WS_CHILD and stops at the first window
// without it. The result may be a temporary wrapper.
CWnd* CWnd::GetTopLevelParent() const
{
    HWND hWnd = m_hWnd;
    for (HWND hParent = ::GetParent(hWnd); hParent && (::GetWindowLongPtrA(hWnd, GWL_STYLE) & WS_CHILD); hParent = ::GetParent(hWnd))
        hWnd = hParent;
    return FromHandle(hWnd);
}

// Finds the nearest frame among the ancestors, never the window itself. Windows that no object
// owns are passed over.
CFrameWnd* CWnd::GetParentFrame() const
{
    for (HWND hWnd = ::GetParent(m_hWnd); hWnd; hWnd = ::GetParent(hWnd))
    {
        CWnd* pWnd = FromHandlePermanent(hWnd);
        if (pWnd && pWnd->IsKindOf(RUNTIME_CLASS(CFrameWnd)))
            return static_cast<CFrameWnd*>(pWnd);
    }
    return nullptr;
}

CFrameWnd* CWnd::GetTopLevelFrame() const
{
    // Starts from this window if it is itself a frame, then climbs to the outermost frame. The
    // result is null when there is no frame at all.
    CFrameWnd* pFrame = IsKindOf(RUNTIME_CLASS(CFrameWnd)) ? const_cast<CFrameWnd*>(static_cast<const CFrameWnd*>(this)) : GetParentFrame();
    while (pFrame)
    {
        CFrameWnd* pUp = pFrame->GetParentFrame();
        if (!pUp)
            break;
        pFrame = pUp;
    }
    return pFrame;
}

// Searches depth-first in z-order: each child is checked, then its subtree, before the next
// sibling. With bOnlyPerm, a match that no object owns is skipped and the search goes on.
CWnd* CWnd::GetDescendantWindow(int nID, BOOL bOnlyPerm) const
{
    for (HWND hChild = ::GetTopWindow(m_hWnd); hChild; hChild = ::GetNextWindow(hChild, GW_HWNDNEXT))
    {
        if (::GetDlgCtrlID(hChild) == nID)
        {
            CWnd* p = bOnlyPerm ? FromHandlePermanent(hChild) : FromHandle(hChild);
            if (p)
                return p;
        }
        if (::GetTopWindow(hChild))
        {
            if (CWnd* p = CWnd(hChild).GetDescendantWindow(nID, bOnlyPerm))
                return p;
        }
    }
    return nullptr;
}

// Converts the two corners as two POINTs. This relies on NUV_RECT having the RECT layout: left,
// top, right, bottom.
void CWnd::ClientToScreen(NUV_RECT* pRect) const
{
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&pRect->left));
    ::ClientToScreen(m_hWnd, reinterpret_cast<POINT*>(&pRect->right));
}

void CWnd::ScreenToClient(NUV_RECT* pRect) const
{
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&pRect->left));
    ::ScreenToClient(m_hWnd, reinterpret_cast<POINT*>(&pRect->right));
}

BOOL CWnd::SetWindowPos(const CWnd* pWndInsertAfter, int x, int y, int cx, int cy, UINT nFlags)
{
    return ::SetWindowPos(m_hWnd, pWndInsertAfter ? pWndInsertAfter->m_hWnd : nullptr, x, y, cx, cy, nFlags);
}

BOOL CWnd::RedrawWindow(const NUV_RECT* pRect, HRGN hRgn, UINT nFlags)
{
    return ::RedrawWindow(m_hWnd, AsRECT(pRect), hRgn, nFlags);
}

// A top-level window is centred on its owner (or pAlternateOwner) when that window is visible and
// not minimized, and otherwise on the work area. A child window is centred on its parent's client
// area. For example, a work area of 0,0,1920,1040 and an 800x600 window give x 560 and y 220.
void CWnd::CenterWindow(CWnd* pAlternateOwner)
{
    CRect rcThis;
    GetWindowRect(&rcThis);
    CRect rcCenter;
    HWND hWndCenter = pAlternateOwner ? pAlternateOwner->m_hWnd : ::GetWindow(m_hWnd, GW_OWNER);
    if (!(GetStyle() & WS_CHILD) && hWndCenter && ::IsWindowVisible(hWndCenter) && !::IsIconic(hWndCenter))
        ::GetWindowRect(hWndCenter, AsRECT(&rcCenter));
    else
        ::SystemParametersInfoA(SPI_GETWORKAREA, 0, AsRECT(&rcCenter), 0);
    if (GetStyle() & WS_CHILD)
    {
        HWND hParent = ::GetParent(m_hWnd);
        ::GetClientRect(hParent, AsRECT(&rcCenter));
        ::MapWindowPoints(hParent, nullptr, reinterpret_cast<POINT*>(&rcCenter), 2);
    }
    int x = rcCenter.left + (rcCenter.Width() - rcThis.Width()) / 2;
    int y = rcCenter.top + (rcCenter.Height() - rcThis.Height()) / 2;
    // For a child window, the screen position is converted back to the parent's client
    // coordinates, because SetWindowPos takes those for children.
    if (GetStyle() & WS_CHILD)
    {
        POINT pt = {x, y};
        ::ScreenToClient(::GetParent(m_hWnd), &pt);
        x = pt.x;
        y = pt.y;
    }
    ::SetWindowPos(m_hWnd, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// One extra character leaves room for the terminator. The buffer is cut to the count actually
// copied, which can be smaller than the length asked for.
void CWnd::GetWindowText(CString& strText) const
{
    const int nLength = ::GetWindowTextLengthA(m_hWnd);
    char* p = strText.GetBufferSetLength(nLength + 1);
    const int nGot = ::GetWindowTextA(m_hWnd, p, nLength + 1);
    strText.ReleaseBuffer(nGot);
}

// Gives an empty string when there is no child with nID.
CString CWnd::GetDlgItemText(int nID) const
{
    CString str;
    if (const HWND hItem = ::GetDlgItem(m_hWnd, nID))
        CWnd(hItem).GetWindowText(str);
    return str;
}

BOOL CWnd::GetScrollInfo(int nBar, SCROLLINFO* pInfo, UINT nMask) const
{
    // cbSize and fMask are filled in here, so callers only choose which fields they want.
    pInfo->cbSize = sizeof(SCROLLINFO);
    pInfo->fMask = nMask;
    return ::GetScrollInfo(m_hWnd, nBar, pInfo);
}

CDC* CWnd::GetDC()
{
    return CDC::FromHandle(::GetDC(m_hWnd));
}

int CWnd::ReleaseDC(CDC* pDC)
{
    // A null pDC returns 0 without calling the system.
    return pDC ? ::ReleaseDC(m_hWnd, pDC->m_hDC) : 0;
}

int CWnd::MessageBox(LPCTSTR pszText, LPCTSTR pszCaption, UINT nType)
{
    // The caption defaults to the application's name, and the box is owned by this window.
    CString strCaption = pszCaption ? CString(pszCaption) : CString(AfxGetAppName());
    return ::MessageBoxA(m_hWnd, pszText, strCaption, nType);
}
