// CNUVNotifySinkImplMTMsgWnd: the hidden window through which a thread's message loop pumps its notifications.
#pragma once

#include <windows.h>

#include <atomic>

#include "common/NUVNotifyThreadWaker.h"

// Class name and window text of the window.
#define NUV_NOTIFY_MSGWND_CLASS "NUVNotificationSinkMT_MsgWnd"
// Name of the registered message that makes the window pump.
#define NUV_NOTIFY_MSGWND_MESSAGE "NUVNotificationSinkMTOnEvent"

// One message-only window per thread that has multi-thread sinks, created and destroyed on that
// thread. Wake posts the registered message (from any thread); the window procedure pumps the
// thread's dispatcher. At most one such message waits in the queue at a time, so a stream of
// events never fills the thread's message queue. Worker threads only ever post to it. The end of
// the thread is seen through a fiber-local slot's callback (thread-local destructors of this
// runtime may run after the thread's variables are gone).
class CNUVNotifySinkImplMTMsgWnd : public INUVNotifyThreadWaker
{
public:
    // Creates the window on the calling thread; without a window every Wake fails.
    explicit CNUVNotifySinkImplMTMsgWnd(INUVNotifyPumpTarget* pTarget);
    // On the window's thread the window is destroyed; on another thread it is asked to close and
    // no longer pumps.
    ~CNUVNotifySinkImplMTMsgWnd() override;
    CNUVNotifySinkImplMTMsgWnd(const CNUVNotifySinkImplMTMsgWnd&) = delete;
    CNUVNotifySinkImplMTMsgWnd& operator=(const CNUVNotifySinkImplMTMsgWnd&) = delete;

    BOOL Wake() override;

    HWND GetSafeHwnd() const { return m_hWnd; }
    // The registered message (registered once per process).
    static UINT GetEventMessage();

private:
    static LRESULT CALLBACK WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam);
    static void WINAPI OnThreadExit(PVOID pData);
    static DWORD GetExitSlot();

    HWND m_hWnd = nullptr;
    DWORD m_dwThreadId;
    INUVNotifyPumpTarget* m_pTarget;
    std::atomic<bool> m_bPosted{false};   // a wake message waits in the thread's queue
    bool m_bThreadEnding = false;         // the exit callback runs: the slot is being cleared anyway
};
