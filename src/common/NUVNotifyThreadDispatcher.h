// CNUVNotifyThreadDispatcher: the queue through which events reach the multi-thread sinks of one thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/NUVNotifyConnection.h"
#include "common/NUVNotifyEvent.h"
#include "common/NUVNotifyThreadWaker.h"
#include "common/NUVSmartPtr.h"
#include "framework/base/CmdTarget.h"

class CNUVNotifySink;

// One per thread that has multi-thread sinks: created with the thread's first such sink and closed
// with its last one, or when the thread ends. Events sent to those sinks from other threads (and
// posted ones from the thread itself) wait here, each owning its parameters, until the thread pumps.
// A platform waker (INUVNotifyThreadWaker) makes the thread pump: on Windows its message loop does
// it through a hidden window; natively the thread calls PumpCurrentThread or
// WaitAndPumpCurrentThread itself.
//
// Events are delivered in the order they were queued, across all sinks of the thread. An event whose
// advise ended before its turn is discarded. A closed dispatcher discards what it holds and accepts
// nothing more (such posts count as failed on their sink).
class CNUVNotifyThreadDispatcher : public CCmdTarget, private INUVNotifyPumpTarget
{
public:
    // The calling thread's dispatcher, or null when no multi-thread sink lives on it.
    static CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> GetForCurrentThread();
    // Pumps the calling thread's dispatcher; returns the number of handlers called (0 without one).
    static int PumpCurrentThread();
    // Waits up to dwTimeout milliseconds for an event for the calling thread, then pumps. Returns the
    // number of handlers called (0 at once when the thread has no dispatcher).
    static int WaitAndPumpCurrentThread(DWORD dwTimeout);

    // Delivers the events that were queued when the pump started, in order; later ones wait for the
    // next pump (the thread is woken again for them), so a handler that keeps posting cannot starve
    // the thread's other work. Handlers may pump again (nested message loops). Owner thread only.
    // Returns the number of handlers called.
    int Pump();
    // Waits up to dwTimeout milliseconds until an event is queued; TRUE when one is.
    BOOL WaitForEvents(DWORD dwTimeout);

    int GetPendingCount() const;
    int GetSinkCount() const;
    BOOL IsClosed() const;
    std::thread::id GetOwnerThreadId() const { return m_idOwnerThread; }
    // Replaces the platform waker (tests use one that fails). Owner thread only. The end of the
    // thread is then seen only if the new waker reports it; otherwise the dispatcher closes with
    // its last sink.
    void SetWaker(std::unique_ptr<INUVNotifyThreadWaker> pWaker);

protected:
    CNUVNotifyThreadDispatcher();
    ~CNUVNotifyThreadDispatcher() override;

private:
    friend class CNUVNotifySink;

    enum class EHandOver
    {
        handedOver,    // queued (posted), or handled (sent)
        notAdvised,    // the advise ended: nothing to deliver
        failed,        // the thread could not be woken, or the dispatcher is closed
    };

    // A sender on another thread that waits until its event was handled or dropped.
    struct SEND_WAIT
    {
        BOOL bDone = FALSE;
        BOOL bHandled = FALSE;
    };

    struct PENDING_EVENT
    {
        std::uint64_t nId = 0;
        CNUVNotifySink* pSink = nullptr;
        NUV_NOTIFY_COOKIE cookie = 0;
        CNUVNotifyEvent event;
        SEND_WAIT* pWait = nullptr;   // a blocking send; the sender's frame lives until bDone
    };
    using PendingList = std::list<PENDING_EVENT>;

    // Owner thread: the thread's dispatcher, created when needed, with one more sink counted.
    static CNUVSmartPtrInternalT<CNUVNotifyThreadDispatcher> AttachSink();
    // Any thread: one sink less. The last one closes the dispatcher (on the owner thread at once,
    // else at the owner's next pump).
    void DetachSink();
    void AcceptAdvise(NUV_NOTIFY_COOKIE cookie);
    // Ends delivery for the advise: its queued events are discarded and their senders let go.
    void ForgetAdvise(NUV_NOTIFY_COOKIE cookie);
    // Returns when no handler of the advise runs on the owner thread (at once on the owner thread).
    void WaitWhileHandling(NUV_NOTIFY_COOKIE cookie);
    // Queues the event for the sink's thread and returns.
    EHandOver Post(CNUVNotifySink* pSink, NUV_NOTIFY_COOKIE cookie, const CNUVNotifyEvent& event);
    // Queues the event and waits until the owner thread has handled or dropped it.
    EHandOver SendAndWait(CNUVNotifySink* pSink, NUV_NOTIFY_COOKIE cookie, const CNUVNotifyEvent& event);
    // Owner thread: discards everything, destroys the waker and, unless the thread is ending (then
    // OnOwnerThreadExit lets go of the slot's reference), leaves the thread's slot.
    void Close(BOOL bThreadExit);

    void PumpNotifications() override { Pump(); }
    void OnOwnerThreadExit() override;

    // With m_mutex held: asks the owner thread to pump unless that was asked already.
    BOOL WakeLocked();
    // With m_mutex held: moves a queued event into listOut (destroyed after the lock is left). A
    // dropped event's waiting sender learns that it was not handled.
    void UnlinkLocked(PendingList::iterator it, PendingList& listOut, BOOL bDrop = TRUE);
    BOOL IsQueuedLocked(std::uint64_t nId) const;

    const std::thread::id m_idOwnerThread;
    mutable std::mutex m_mutex;                 // guards everything below; never held while a handler runs
    std::condition_variable m_cvChanged;        // an event was queued, handled or dropped; closed
    PendingList m_listQueue;
    std::unordered_map<NUV_NOTIFY_COOKIE, PendingList::iterator> m_mapReplaceable;   // nuvEventReplacePending
    std::unordered_set<NUV_NOTIFY_COOKIE> m_setAdvised;                               // advises that accept events
    std::vector<NUV_NOTIFY_COOKIE> m_arHandling;   // advises whose handler runs now, innermost last
    std::uint64_t m_nNextId = 1;
    int m_nSinks = 0;
    BOOL m_bWakePending = FALSE;                // a wake was placed and no pump has started since
    BOOL m_bClosed = FALSE;
    std::unique_ptr<INUVNotifyThreadWaker> m_pWaker;
};
