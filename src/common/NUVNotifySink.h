// CNUVNotifySink: the listener's side of notification connections.
#pragma once

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

#include "common/NUVNotifyConnection.h"
#include "common/NUVNotifyEvent.h"
#include "common/NUVSmartPtr.h"

class CNUVNotifyThreadDispatcher;

// A listener owns a sink (usually as a member) and advises it on connections, one event code per
// advise. A plain sink is called on the thread that sends the event. A multi-thread sink (made with
// bOwnerThreadDelivery, as CNUVNotifySinkImplMT does) belongs to the thread that constructs it and
// has its handler called on that thread only; events from other threads wait in that thread's
// dispatcher (CNUVNotifyThreadDispatcher) until the thread pumps it.
//
// After Unadvise returns, the handler is never called for that advise again, and no call for it is
// still running on another thread. A class that overrides OnEvent or HandleEvent calls UnadviseAll
// in its own destructor, before what its handler uses is torn down; the base destructor does it
// again as a last resort.
class CNUVNotifySink
{
public:
    CNUVNotifySink() : CNUVNotifySink(FALSE) {}
    virtual ~CNUVNotifySink();
    CNUVNotifySink(const CNUVNotifySink&) = delete;
    CNUVNotifySink& operator=(const CNUVNotifySink&) = delete;

    // Advises this sink on the connection for one event code; the connection is referenced until
    // the advise ends. A sink may advise one connection for several codes, each with its own
    // cookie. Returns 0 (and does nothing) for a null connection.
    NUV_NOTIFY_COOKIE Advise(CNUVNotifyConnection* pConnection, DWORD dwEvent);
    // Ends one advise. Events of that advise that wait in the dispatcher are discarded (their
    // parameters released), a sender that waits for one of them is let go, and the call returns
    // when no handler call for the advise runs on another thread. From inside the handler on the
    // sink's own thread it does not wait for that handler. FALSE when the cookie is not an advise
    // of this sink.
    BOOL Unadvise(NUV_NOTIFY_COOKIE cookie);
    // Ends every advise of this sink on the connection.
    void UnadviseConnection(CNUVNotifyConnection* pConnection);
    // Ends every advise.
    void UnadviseAll();

    int GetAdviseCount() const;
    BOOL IsMultiThread() const { return m_ptrDispatcher ? TRUE : FALSE; }
    // The thread that constructed the sink; a multi-thread sink's handler runs there only.
    std::thread::id GetOwnerThreadId() const { return m_idOwnerThread; }
    // Events a multi-thread sink lost because its thread could not be woken (posts without
    // nuvEventRetryPost), or because that thread's dispatcher was already closed.
    int GetFailedPostCount() const { return m_nFailedPosts.load(); }

    // Handles one event. Does nothing here.
    virtual void OnEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam, DWORD dwFlags);

protected:
    // bOwnerThreadDelivery: the handler runs only on the constructing thread (see above).
    explicit CNUVNotifySink(BOOL bOwnerThreadDelivery);

    // Handles one event on the thread where it is delivered; calls OnEvent with the event's values.
    // Sinks that pass events on (with their owned parameters) override this one.
    virtual void HandleEvent(const CNUVNotifyEvent& event);

    // One advise as the sink records it.
    struct ADVISE_DESCRIPTOR
    {
        DWORD dwEvent = 0;
        CNUVSmartPtrInternalT<CNUVNotifyConnection> ptrConnection;
        NUV_NOTIFY_COOKIE cookie = 0;
    };

private:
    friend class CNUVNotifyConnection;
    friend class CNUVNotifyThreadDispatcher;

    // A connection delivers an event of the advise cookie: calls the handler here, or hands the
    // event to the owner thread. Returns whether the sink took it.
    BOOL DeliverEvent(NUV_NOTIFY_COOKIE cookie, const CNUVNotifyEvent& event);
    // HandleEvent; exceptions end here.
    void CallHandler(const CNUVNotifyEvent& event);

    mutable std::mutex m_mutex;                                  // guards m_mapAdvises only
    std::map<NUV_NOTIFY_COOKIE, ADVISE_DESCRIPTOR> m_mapAdvises;
    std::thread::id m_idOwnerThread;
    CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> m_ptrDispatcher;   // multi-thread sinks only
    std::atomic<int> m_nFailedPosts{0};
};
