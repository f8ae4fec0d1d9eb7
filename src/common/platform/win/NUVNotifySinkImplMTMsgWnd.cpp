/*
 * Wakes a thread's notification pump through a hidden message-only window. The constructor
 * registers the window class and the wake message once per process, creates the window on the
 * owner thread, and stores this object both in the window's user data and in a fiber-local slot.
 * Wake may be called from any thread: it posts the registered message unless one is already
 * pending, and WindowProc clears that flag and pumps the target. The slot's callback tells the
 * target when the thread ends, and the destructor unhooks the window before destroying it or
 * asking it to close.
 */
#include "common/platform/win/NUVNotifySinkImplMTMsgWnd.h"

namespace
{
ATOM RegisterMsgWndClass(WNDPROC pfnWndProc)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof(wc);
    wc.lpfnWndProc = pfnWndProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = NUV_NOTIFY_MSGWND_CLASS;
    return RegisterClassExA(&wc);
}
}

CNUVNotifySinkImplMTMsgWnd::CNUVNotifySinkImplMTMsgWnd(INUVNotifyPumpTarget* pTarget)
    : m_dwThreadId(GetCurrentThreadId()), m_pTarget(pTarget)
{
    static const ATOM s_atomClass = RegisterMsgWndClass(&CNUVNotifySinkImplMTMsgWnd::WindowProc);
    (void)s_atomClass;   // a class left by an earlier registration of this process serves as well
    // Registers the message before the window exists, so the value WindowProc compares against is
    // fixed before any post can arrive.
    GetEventMessage();
    m_hWnd = CreateWindowExA(0, NUV_NOTIFY_MSGWND_CLASS, NUV_NOTIFY_MSGWND_CLASS, WS_POPUP, 0, 0, 0, 0, HWND_MESSAGE,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    if (m_hWnd)
        SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // Storing this in the slot arms OnThreadExit for the owner thread; if FlsAlloc failed, the end
    // of the thread is not reported.
    if (GetExitSlot() != FLS_OUT_OF_INDEXES)
        FlsSetValue(GetExitSlot(), this);
}

CNUVNotifySinkImplMTMsgWnd::~CNUVNotifySinkImplMTMsgWnd()
{
    // The slot is cleared only on the owner thread and not from inside OnThreadExit, so a later
    // end of the thread never calls into a destroyed object.
    if (!m_bThreadEnding && GetCurrentThreadId() == m_dwThreadId && GetExitSlot() != FLS_OUT_OF_INDEXES
        && FlsGetValue(GetExitSlot()) == this)
        FlsSetValue(GetExitSlot(), nullptr);
    if (!m_hWnd)
        return;
    // With the user data cleared, a wake message still in the queue finds no object in WindowProc.
    SetWindowLongPtrA(m_hWnd, GWLP_USERDATA, 0);
    if (GetCurrentThreadId() == m_dwThreadId)
        DestroyWindow(m_hWnd);
    else
        PostMessageA(m_hWnd, WM_CLOSE, 0, 0);
}

DWORD CNUVNotifySinkImplMTMsgWnd::GetExitSlot()
{
    static const DWORD s_dwSlot = FlsAlloc(&CNUVNotifySinkImplMTMsgWnd::OnThreadExit);
    return s_dwSlot;
}

void WINAPI CNUVNotifySinkImplMTMsgWnd::OnThreadExit(PVOID pData)
{
    auto* pThis = static_cast<CNUVNotifySinkImplMTMsgWnd*>(pData);
    if (!pThis)
        return;
    pThis->m_bThreadEnding = true;
    try
    {
        // Destroys this object: nothing of pThis is used after it.
        pThis->m_pTarget->OnOwnerThreadExit();
    }
    catch (...)
    {
        // Nothing throws out of the thread's end.
    }
}

UINT CNUVNotifySinkImplMTMsgWnd::GetEventMessage()
{
    static const UINT s_nMessage = RegisterWindowMessageA(NUV_NOTIFY_MSGWND_MESSAGE);
    return s_nMessage;
}

BOOL CNUVNotifySinkImplMTMsgWnd::Wake()
{
    if (!m_hWnd)
        return FALSE;
    // exchange returns the previous flag: when a message is already queued, this call posts
    // nothing and still succeeds.
    if (m_bPosted.exchange(true))
        return TRUE;
    if (PostMessageA(m_hWnd, GetEventMessage(), 0, 0))
        return TRUE;
    // A failed post resets the flag so that a later Wake can try again.
    m_bPosted = false;
    return FALSE;
}

LRESULT CALLBACK CNUVNotifySinkImplMTMsgWnd::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // The nMsg != 0 test stops message 0 from matching when registration failed and returned 0.
    if (nMsg == GetEventMessage() && nMsg != 0)
    {
        auto* pThis = reinterpret_cast<CNUVNotifySinkImplMTMsgWnd*>(GetWindowLongPtrA(hWnd, GWLP_USERDATA));
        if (pThis)
        {
            // The flag is cleared before pumping, so a Wake that arrives during the pump posts a
            // fresh message instead of being lost.
            pThis->m_bPosted = false;
            try
            {
                // The pump may close the dispatcher and destroy this object and its window:
                // nothing of pThis is used after it.
                pThis->m_pTarget->PumpNotifications();
            }
            catch (...)
            {
                // Nothing throws across a window procedure.
            }
        }
        return 0;
    }
    return DefWindowProcA(hWnd, nMsg, wParam, lParam);
}

std::unique_ptr<INUVNotifyThreadWaker> NUVCreateNotifyThreadWaker(INUVNotifyPumpTarget* pTarget)
{
    return std::make_unique<CNUVNotifySinkImplMTMsgWnd>(pTarget);
}
