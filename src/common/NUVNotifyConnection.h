// CNUVNotifyConnection: the sender's side of a notification connection, for one thread.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "common/NUVEmptySyncObject.h"
#include "common/NUVNotifyEvent.h"
#include "framework/base/CmdTarget.h"

// Names one advise of a sink on a connection. Never 0 for a real advise, never used twice in a
// process.
using NUV_NOTIFY_COOKIE = std::uint64_t;

class CNUVNotifySink;

// A sender owns a connection and raises its events through it; listeners advise their sinks on it,
// one event code per advise (CNUVNotifySink::Advise). Reference counted: it lives while its sender
// or any advised sink holds it.
//
// This class is for one thread: its data lock does nothing. CNUVNotifyConnectionMT may be used by
// several threads at once.
class CNUVNotifyConnection : public CCmdTarget
{
public:
    CNUVNotifyConnection() = default;

    // Delivers the event to each sink advised for its code, in advise order, the way each sink
    // delivers (a plain sink at once on this thread; a multi-thread sink as its flags say). The
    // sinks are the ones advised when the call starts: a sink unadvised before its turn (also by an
    // earlier handler) is skipped. A handler may send further events on this connection; they are
    // delivered completely before this delivery goes on. A handler's exception is swallowed.
    // Returns TRUE when at least one sink took the event (handled it, or queued it for its thread).
    BOOL SendEvent(const CNUVNotifyEvent& event);
    BOOL SendEvent(DWORD dwEvent, const CNUVNotifyParam& wParam = {}, const CNUVNotifyParam& lParam = {},
                   DWORD dwFlags = 0)
    {
        return SendEvent(CNUVNotifyEvent(dwEvent, wParam, lParam, dwFlags));
    }

    // Whether at least one sink is advised for the code.
    BOOL IsAdvised(DWORD dwEvent) const;
    // The number of advises of all codes.
    int GetAdviseCount() const;

    // The lock that guards the advises: here an object that does nothing.
    virtual CSyncObject* GetDataLock() const { return &m_lockEmpty; }

protected:
    ~CNUVNotifyConnection() override;

    // One advise. Shared by the advise list and the deliveries that are calling its sink, so that
    // a delivery can finish its bookkeeping after the advise was removed.
    struct CONNECTION_DESCRIPTOR
    {
        DWORD dwEvent = 0;
        CNUVNotifySink* pSink = nullptr;
        NUV_NOTIFY_COOKIE cookie = 0;
        BOOL bAdvised = TRUE;   // cleared when removed: no call starts after that
        int nCalls = 0;         // calls of the sink in progress on all threads
        int nWaiters = 0;       // removals waiting for nCalls to drop
    };

    // Called with the data lock held: returns when no call of d's sink other than nOwnCalls
    // (those of the calling thread, which is inside them) is in progress. Here there can be no
    // other thread.
    virtual void WaitForCalls(CONNECTION_DESCRIPTOR& d, int nOwnCalls);
    // Called with the data lock held when a call of d's sink ended and a removal waits for it.
    virtual void OnCallEnded(CONNECTION_DESCRIPTOR& d);

private:
    friend class CNUVNotifySink;

    // Called by the sink, which has recorded the cookie already.
    void AddAdvise(CNUVNotifySink* pSink, DWORD dwEvent, NUV_NOTIFY_COOKIE cookie);
    // Removes the advise; returns when no call of its sink is in progress on another thread (a
    // handler on this thread that removes its own advise does not wait for itself). FALSE when
    // the cookie is not advised here.
    BOOL RemoveAdvise(NUV_NOTIFY_COOKIE cookie);
    // Calls d's sink unless d was removed meanwhile; returns whether the sink took the event.
    BOOL CallSink(const std::shared_ptr<CONNECTION_DESCRIPTOR>& ptrDescriptor, const CNUVNotifyEvent& event);

    using DescriptorList = std::vector<std::shared_ptr<CONNECTION_DESCRIPTOR>>;

    DescriptorList m_arDescriptors;   // every advise, in advise order
    // Per event code, its advises in advise order. A list is replaced, never changed, when an advise
    // comes or goes: each delivery keeps the list it started with, without copying it.
    std::unordered_map<DWORD, std::shared_ptr<const DescriptorList>> m_mapByEvent;
    mutable CNUVEmptySyncObject m_lockEmpty;
};
