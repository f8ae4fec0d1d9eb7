/*
 * Keeps a sink's advises in a map keyed by cookie, and sends each delivered event either straight
 * to the handler or through the owner thread's dispatcher. Advise records the advise here and in
 * the dispatcher before the connection can send. Unadvise removes it in the reverse order,
 * dropping queued events before the connection waits for running calls. Cookies come from one
 * counter shared by every sink, so no two advises get the same one. Handler exceptions end in
 * CallHandler.
 */
#include "common/NUVNotifySink.h"

#include <vector>

#include "common/NUVNotifyThreadDispatcher.h"

namespace
{
// Pre-incremented from 0, so the first cookie is 1 and 0 stays free for the null-connection result
// of Advise.
std::atomic<NUV_NOTIFY_COOKIE> g_nLastCookie{0};
}

// The owner thread is fixed here; a multi-thread sink attaches to that thread's dispatcher, which
// AttachSink creates on first use.
CNUVNotifySink::CNUVNotifySink(BOOL bOwnerThreadDelivery) : m_idOwnerThread(std::this_thread::get_id())
{
    if (bOwnerThreadDelivery)
        m_ptrDispatcher = CNUVNotifyThreadDispatcher::AttachSink();
}

CNUVNotifySink::~CNUVNotifySink()
{
    // Runs before DetachSink, so the dispatcher drops this sink's queued events while the sink is
    // still attached.
    UnadviseAll();
    if (m_ptrDispatcher)
    {
        m_ptrDispatcher->DetachSink();
        m_ptrDispatcher = nullptr;
    }
}

NUV_NOTIFY_COOKIE CNUVNotifySink::Advise(CNUVNotifyConnection* pConnection, DWORD dwEvent)
{
    if (!pConnection)
        return 0;
    const NUV_NOTIFY_COOKIE cookie = ++g_nLastCookie;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ADVISE_DESCRIPTOR& advise = m_mapAdvises[cookie];
        advise.dwEvent = dwEvent;
        advise.ptrConnection = CNUVSmartPtrInternalT<CNUVNotifyConnection>::AddRef(pConnection);
        advise.cookie = cookie;
    }
    // Recorded here and in the dispatcher before the connection knows it, so that its first event
    // is accepted.
    if (m_ptrDispatcher)
        m_ptrDispatcher->AcceptAdvise(cookie);
    pConnection->AddAdvise(this, dwEvent, cookie);
    return cookie;
}

BOOL CNUVNotifySink::Unadvise(NUV_NOTIFY_COOKIE cookie)
{
    ADVISE_DESCRIPTOR advise;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto it = m_mapAdvises.find(cookie);
        if (it == m_mapAdvises.end())
            return FALSE;
        // The moved descriptor keeps the connection referenced through RemoveAdvise; a second
        // Unadvise of the same cookie finds nothing and returns FALSE.
        advise = std::move(it->second);
        m_mapAdvises.erase(it);
    }
    // First the queued events go (and senders blocked on them are let go), so that the connection's
    // wait below never waits for a sender that waits for this thread.
    if (m_ptrDispatcher)
        m_ptrDispatcher->ForgetAdvise(cookie);
    advise.ptrConnection->RemoveAdvise(cookie);
    // Returns at once on the owner thread, so a handler that unadvises its own advise does not
    // wait for itself.
    if (m_ptrDispatcher)
        m_ptrDispatcher->WaitWhileHandling(cookie);
    return TRUE;
}

void CNUVNotifySink::UnadviseConnection(CNUVNotifyConnection* pConnection)
{
    // Cookies are collected under the lock and unadvised after it, because Unadvise takes the same
    // non-recursive mutex and may block.
    std::vector<NUV_NOTIFY_COOKIE> arCookies;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& [cookie, advise] : m_mapAdvises)
        {
            if (advise.ptrConnection == pConnection)
                arCookies.push_back(cookie);
        }
    }
    for (NUV_NOTIFY_COOKIE cookie : arCookies)
        Unadvise(cookie);
}

void CNUVNotifySink::UnadviseAll()
{
    std::vector<NUV_NOTIFY_COOKIE> arCookies;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& entry : m_mapAdvises)
            arCookies.push_back(entry.first);
    }
    for (NUV_NOTIFY_COOKIE cookie : arCookies)
        Unadvise(cookie);
}

int CNUVNotifySink::GetAdviseCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_mapAdvises.size());
}

void CNUVNotifySink::OnEvent(DWORD /*dwEvent*/, WPARAM /*wParam*/, LPARAM /*lParam*/, DWORD /*dwFlags*/)
{
}

void CNUVNotifySink::HandleEvent(const CNUVNotifyEvent& event)
{
    OnEvent(event.GetCode(), event.GetWParam(), event.GetLParam(), event.GetFlags());
}

void CNUVNotifySink::CallHandler(const CNUVNotifyEvent& event)
{
    try
    {
        HandleEvent(event);
    }
    catch (...)
    {
        // A handler's failure never reaches the sender or the message loop.
    }
}

BOOL CNUVNotifySink::DeliverEvent(NUV_NOTIFY_COOKIE cookie, const CNUVNotifyEvent& event)
{
    // A plain sink runs the handler on the sending thread and always reports the event as taken.
    if (!m_ptrDispatcher)
    {
        CallHandler(event);
        return TRUE;
    }

    const BOOL bOwnerThread = std::this_thread::get_id() == m_idOwnerThread;
    // On the owner thread, only a posted event without the direct flag is queued:
    // NUV_EVENT_POST_ASYNC runs here, while nuvEventPost alone goes to the dispatcher.
    if (bOwnerThread && (event.HasFlag(nuvEventDirectInOwnerThread) || !event.HasFlag(nuvEventPost)))
    {
        CallHandler(event);
        return TRUE;
    }

    using EHandOver = CNUVNotifyThreadDispatcher::EHandOver;
    const EHandOver result = event.HasFlag(nuvEventPost) ? m_ptrDispatcher->Post(this, cookie, event)
                                                         : m_ptrDispatcher->SendAndWait(this, cookie, event);
    // Only failed counts as lost; notAdvised (the advise already ended) is neither counted nor
    // reported as taken.
    if (result == EHandOver::failed)
        m_nFailedPosts++;
    return result == EHandOver::handedOver;
}
