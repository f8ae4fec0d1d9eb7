#include "common/NUVNotifyThreadDispatcher.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "common/NUVNotifySink.h"
#include "framework/base/Assert.h"

namespace
{
// How long a sender waits before it tries again to wake a thread that could not be woken.
constexpr auto c_retryPostInterval = std::chrono::milliseconds(100);

// The calling thread's dispatcher; holds its first reference. A plain pointer: thread-local objects
// with destructors are not run reliably at thread exit on every platform, so the end of the thread
// is reported by the waker (OnOwnerThreadExit), which releases this reference.
thread_local CNUVNotifyThreadDispatcher* t_pDispatcher = nullptr;
}

CNUVNotifyThreadDispatcher::CNUVNotifyThreadDispatcher()
    : m_idOwnerThread(std::this_thread::get_id()), m_pWaker(NUVCreateNotifyThreadWaker(this))
{
}

CNUVNotifyThreadDispatcher::~CNUVNotifyThreadDispatcher()
{
    NUV_ASSERT(m_listQueue.empty() && !m_pWaker, "a thread's notification dispatcher was destroyed without being closed");
}

CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> CNUVNotifyThreadDispatcher::GetForCurrentThread()
{
    return CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher>::AddRef(t_pDispatcher);
}

int CNUVNotifyThreadDispatcher::PumpCurrentThread()
{
    CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> ptr = GetForCurrentThread();
    return ptr ? ptr->Pump() : 0;
}

int CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(DWORD dwTimeout)
{
    CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> ptr = GetForCurrentThread();
    if (!ptr)
        return 0;
    ptr->WaitForEvents(dwTimeout);
    return ptr->Pump();
}

CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> CNUVNotifyThreadDispatcher::AttachSink()
{
    if (!t_pDispatcher)
        t_pDispatcher = new CNUVNotifyThreadDispatcher();   // its first reference is the slot's
    CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> ptr = GetForCurrentThread();
    std::lock_guard<std::mutex> lock(ptr->m_mutex);
    ptr->m_nSinks++;
    return ptr;
}

void CNUVNotifyThreadDispatcher::DetachSink()
{
    const BOOL bOwnerThread = std::this_thread::get_id() == m_idOwnerThread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        NUV_ASSERT(m_nSinks > 0, "a sink left a dispatcher it was not attached to");
        m_nSinks--;
        if (m_nSinks > 0 || m_bClosed)
            return;
        if (!bOwnerThread)
        {
            // The window (if any) belongs to the owner thread: let its next pump close it.
            WakeLocked();
            return;
        }
    }
    Close(/*bThreadExit=*/FALSE);
}

void CNUVNotifyThreadDispatcher::Close(BOOL bThreadExit)
{
    NUV_ASSERT(std::this_thread::get_id() == m_idOwnerThread, "a dispatcher is closed on its own thread only");
    // Keeps this object alive until the end, even when the slot held the last reference.
    CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> ptrSelf = CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher>::AddRef(this);
    PendingList listDropped;
    std::unique_ptr<INUVNotifyThreadWaker> pWaker;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed)
            return;
        m_bClosed = TRUE;
        while (!m_listQueue.empty())
            UnlinkLocked(m_listQueue.begin(), listDropped);
        m_setAdvised.clear();
        pWaker = std::move(m_pWaker);
        m_cvChanged.notify_all();
    }
    pWaker.reset();
    listDropped.clear();
    if (!bThreadExit && t_pDispatcher == this)
    {
        t_pDispatcher = nullptr;
        InternalRelease();   // the slot's reference; ptrSelf keeps this object until the end
    }
}

void CNUVNotifyThreadDispatcher::OnOwnerThreadExit()
{
    // Reaches the thread's slot through this object only: at thread exit the platform may already
    // have let the thread's own variables go.
    Close(/*bThreadExit=*/TRUE);
    InternalRelease();   // the slot's reference
}

void CNUVNotifyThreadDispatcher::AcceptAdvise(NUV_NOTIFY_COOKIE cookie)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bClosed)
        m_setAdvised.insert(cookie);
}

void CNUVNotifyThreadDispatcher::ForgetAdvise(NUV_NOTIFY_COOKIE cookie)
{
    PendingList listDropped;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_setAdvised.erase(cookie);
    for (auto it = m_listQueue.begin(); it != m_listQueue.end();)
    {
        auto itNext = std::next(it);
        if (it->cookie == cookie)
            UnlinkLocked(it, listDropped);
        it = itNext;
    }
    m_cvChanged.notify_all();
}

void CNUVNotifyThreadDispatcher::WaitWhileHandling(NUV_NOTIFY_COOKIE cookie)
{
    if (std::this_thread::get_id() == m_idOwnerThread)
        return;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cvChanged.wait(lock, [this, cookie] {
        return std::find(m_arHandling.begin(), m_arHandling.end(), cookie) == m_arHandling.end();
    });
}

CNUVNotifyThreadDispatcher::EHandOver CNUVNotifyThreadDispatcher::Post(CNUVNotifySink* pSink, NUV_NOTIFY_COOKIE cookie,
                                                                      const CNUVNotifyEvent& event)
{
    PendingList listDropped;           // declared before the lock: released after it is left
    CNUVNotifyEvent eventReplaced;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_bClosed)
        return EHandOver::failed;
    if (!m_setAdvised.count(cookie))
        return EHandOver::notAdvised;

    const BOOL bReplace = event.HasFlag(nuvEventReplacePending);
    if (bReplace)
    {
        auto itOld = m_mapReplaceable.find(cookie);
        if (itOld != m_mapReplaceable.end())
        {
            if (std::next(itOld->second) == m_listQueue.end())
            {
                // Still the last event: the newer one takes its place, already on its way.
                eventReplaced = std::move(itOld->second->event);
                itOld->second->event = event;
                return EHandOver::handedOver;
            }
            UnlinkLocked(itOld->second, listDropped);
        }
    }
    const std::uint64_t nId = m_nNextId++;
    auto it = m_listQueue.insert(m_listQueue.end(), PENDING_EVENT{nId, pSink, cookie, event, nullptr});
    if (bReplace)
        m_mapReplaceable[cookie] = it;
    if (m_listQueue.size() == 1)
        m_cvChanged.notify_all();   // WaitForEvents waits for the queue to become non-empty

    if (WakeLocked())
        return EHandOver::handedOver;
    if (!event.HasFlag(nuvEventRetryPost))
    {
        // The lock was held since the event was queued, so it is still there.
        UnlinkLocked(it, listDropped);
        return EHandOver::failed;
    }
    for (;;)
    {
        m_cvChanged.wait_for(lock, c_retryPostInterval);
        if (m_bClosed)
            return EHandOver::failed;
        if (!IsQueuedLocked(nId) || WakeLocked())
            return EHandOver::handedOver;   // handled or discarded meanwhile, or now on its way
    }
}

CNUVNotifyThreadDispatcher::EHandOver CNUVNotifyThreadDispatcher::SendAndWait(CNUVNotifySink* pSink,
                                                                             NUV_NOTIFY_COOKIE cookie,
                                                                             const CNUVNotifyEvent& event)
{
    PendingList listDropped;
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_bClosed)
        return EHandOver::failed;
    if (!m_setAdvised.count(cookie))
        return EHandOver::notAdvised;

    SEND_WAIT wait;
    const std::uint64_t nId = m_nNextId++;
    m_listQueue.push_back(PENDING_EVENT{nId, pSink, cookie, event, &wait});
    if (m_listQueue.size() == 1)
        m_cvChanged.notify_all();

    while (!wait.bDone)
    {
        if (WakeLocked())
        {
            m_cvChanged.wait(lock);
            continue;
        }
        if (!event.HasFlag(nuvEventRetryPost) && IsQueuedLocked(nId))
        {
            for (auto it = m_listQueue.begin(); it != m_listQueue.end(); ++it)
            {
                if (it->nId == nId)
                {
                    UnlinkLocked(it, listDropped);
                    break;
                }
            }
            return EHandOver::failed;
        }
        // Retry (or the event is being handled right now): look again in a while.
        m_cvChanged.wait_for(lock, c_retryPostInterval);
    }
    if (wait.bHandled)
        return EHandOver::handedOver;
    return m_bClosed ? EHandOver::failed : EHandOver::notAdvised;
}

int CNUVNotifyThreadDispatcher::Pump()
{
    NUV_ASSERT(std::this_thread::get_id() == m_idOwnerThread, "a dispatcher is pumped by its own thread only");
    CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> ptrSelf = CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher>::AddRef(this);
    int nCalls = 0;
    std::unique_lock<std::mutex> lock(m_mutex);
    m_bWakePending = FALSE;
    for (size_t nLeft = m_listQueue.size(); nLeft > 0 && !m_listQueue.empty() && !m_bClosed; nLeft--)
    {
        PendingList listCurrent;
        UnlinkLocked(m_listQueue.begin(), listCurrent, /*bDrop=*/FALSE);
        PENDING_EVENT& pending = listCurrent.front();
        // Checked under the lock that ForgetAdvise takes: an advise that ended is never called.
        const BOOL bAdvised = m_setAdvised.count(pending.cookie) != 0;
        if (bAdvised)
        {
            m_arHandling.push_back(pending.cookie);
            lock.unlock();
            pending.pSink->CallHandler(pending.event);
            nCalls++;
            lock.lock();
            m_arHandling.erase(std::find(m_arHandling.rbegin(), m_arHandling.rend(), pending.cookie).base() - 1);
        }
        if (pending.pWait)
        {
            pending.pWait->bDone = TRUE;
            pending.pWait->bHandled = bAdvised;
        }
        m_cvChanged.notify_all();
        lock.unlock();
        listCurrent.clear();   // the event's parameters are released outside the lock
        lock.lock();
    }
    if (!m_listQueue.empty())
        WakeLocked();
    const BOOL bUnused = m_nSinks == 0 && !m_bClosed;
    lock.unlock();
    if (bUnused)
        Close(/*bThreadExit=*/FALSE);
    return nCalls;
}

BOOL CNUVNotifyThreadDispatcher::WaitForEvents(DWORD dwTimeout)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    auto pred = [this] { return !m_listQueue.empty() || m_bClosed; };
    if (dwTimeout == INFINITE)
        m_cvChanged.wait(lock, pred);
    else
        m_cvChanged.wait_for(lock, std::chrono::milliseconds(dwTimeout), pred);
    return !m_listQueue.empty();
}

int CNUVNotifyThreadDispatcher::GetPendingCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return static_cast<int>(m_listQueue.size());
}

int CNUVNotifyThreadDispatcher::GetSinkCount() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_nSinks;
}

BOOL CNUVNotifyThreadDispatcher::IsClosed() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_bClosed;
}

void CNUVNotifyThreadDispatcher::SetWaker(std::unique_ptr<INUVNotifyThreadWaker> pWaker)
{
    NUV_ASSERT(std::this_thread::get_id() == m_idOwnerThread, "a dispatcher's waker is replaced on its own thread only");
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_bClosed)
            return;
        std::swap(m_pWaker, pWaker);
        m_bWakePending = FALSE;
    }
    // pWaker (the old one) is destroyed here, on the owner thread, outside the lock.
}

BOOL CNUVNotifyThreadDispatcher::WakeLocked()
{
    if (m_bWakePending)
        return TRUE;
    if (m_bClosed || !m_pWaker || !m_pWaker->Wake())
        return FALSE;
    m_bWakePending = TRUE;
    return TRUE;
}

void CNUVNotifyThreadDispatcher::UnlinkLocked(PendingList::iterator it, PendingList& listOut, BOOL bDrop)
{
    auto itReplaceable = m_mapReplaceable.find(it->cookie);
    if (itReplaceable != m_mapReplaceable.end() && itReplaceable->second == it)
        m_mapReplaceable.erase(itReplaceable);
    if (bDrop && it->pWait)
    {
        it->pWait->bDone = TRUE;
        it->pWait->bHandled = FALSE;
    }
    listOut.splice(listOut.end(), m_listQueue, it);
}

BOOL CNUVNotifyThreadDispatcher::IsQueuedLocked(std::uint64_t nId) const
{
    return std::any_of(m_listQueue.begin(), m_listQueue.end(), [nId](const PENDING_EVENT& pending) { return pending.nId == nId; });
}
