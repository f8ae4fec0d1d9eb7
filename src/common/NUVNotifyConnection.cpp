#include "common/NUVNotifyConnection.h"

#include <algorithm>

#include "common/NUVNotifySink.h"
#include "framework/base/Assert.h"

namespace
{
// One call of a sink in progress on this thread; the frames form a list through the stack.
struct CALL_FRAME
{
    const void* pDescriptor;
    const CALL_FRAME* pOuter;
};

// The innermost call in progress on this thread. A plain pointer: thread-local objects with
// destructors are not safe on every platform at thread exit, when events may still be released.
thread_local const CALL_FRAME* t_pInnermostCall = nullptr;

int CountOwnCalls(const void* pDescriptor)
{
    int nCalls = 0;
    for (const CALL_FRAME* pFrame = t_pInnermostCall; pFrame; pFrame = pFrame->pOuter)
        nCalls += pFrame->pDescriptor == pDescriptor;
    return nCalls;
}
}

CNUVNotifyConnection::~CNUVNotifyConnection()
{
    NUV_ASSERT(m_arDescriptors.empty(), "a connection was destroyed while sinks were still advised on it");
}

BOOL CNUVNotifyConnection::SendEvent(const CNUVNotifyEvent& event)
{
    // A handler may drop the last reference of the sender: keep this connection alive until done.
    auto ptrSelf = CNUVSmartPtrInternalT<CNUVNotifyConnection>::AddRef(this);

    std::shared_ptr<const DescriptorList> ptrSnapshot;
    {
        CSingleLock lock(GetDataLock(), TRUE);
        auto it = m_mapByEvent.find(event.GetCode());
        if (it == m_mapByEvent.end())
            return FALSE;
        ptrSnapshot = it->second;
    }

    BOOL bTaken = FALSE;
    for (const auto& ptrDescriptor : *ptrSnapshot)
    {
        if (CallSink(ptrDescriptor, event))
            bTaken = TRUE;
    }
    return bTaken;
}

BOOL CNUVNotifyConnection::CallSink(const std::shared_ptr<CONNECTION_DESCRIPTOR>& ptrDescriptor,
                                    const CNUVNotifyEvent& event)
{
    CONNECTION_DESCRIPTOR& d = *ptrDescriptor;
    {
        CSingleLock lock(GetDataLock(), TRUE);
        if (!d.bAdvised)
            return FALSE;
        d.nCalls++;
    }
    const CALL_FRAME frame{&d, t_pInnermostCall};
    t_pInnermostCall = &frame;

    BOOL bTaken = FALSE;
    try
    {
        bTaken = d.pSink->DeliverEvent(d.cookie, event);
    }
    catch (...)
    {
        // Handlers' exceptions end in the sink; what arrives here is a failure to hand the event
        // over (out of memory), which the sender learns from the result only.
        bTaken = FALSE;
    }

    t_pInnermostCall = frame.pOuter;
    CSingleLock lock(GetDataLock(), TRUE);
    d.nCalls--;
    if (d.nWaiters > 0)
        OnCallEnded(d);
    return bTaken;
}

BOOL CNUVNotifyConnection::IsAdvised(DWORD dwEvent) const
{
    CSingleLock lock(GetDataLock(), TRUE);
    return m_mapByEvent.count(dwEvent) != 0;
}

int CNUVNotifyConnection::GetAdviseCount() const
{
    CSingleLock lock(GetDataLock(), TRUE);
    return static_cast<int>(m_arDescriptors.size());
}

void CNUVNotifyConnection::AddAdvise(CNUVNotifySink* pSink, DWORD dwEvent, NUV_NOTIFY_COOKIE cookie)
{
    auto ptrDescriptor = std::make_shared<CONNECTION_DESCRIPTOR>();
    ptrDescriptor->dwEvent = dwEvent;
    ptrDescriptor->pSink = pSink;
    ptrDescriptor->cookie = cookie;
    CSingleLock lock(GetDataLock(), TRUE);
    std::shared_ptr<const DescriptorList>& ptrList = m_mapByEvent[dwEvent];
    auto ptrNewList = ptrList ? std::make_shared<DescriptorList>(*ptrList) : std::make_shared<DescriptorList>();
    ptrNewList->push_back(ptrDescriptor);
    ptrList = std::move(ptrNewList);
    m_arDescriptors.push_back(std::move(ptrDescriptor));
}

BOOL CNUVNotifyConnection::RemoveAdvise(NUV_NOTIFY_COOKIE cookie)
{
    CSingleLock lock(GetDataLock(), TRUE);
    auto it = std::find_if(m_arDescriptors.begin(), m_arDescriptors.end(),
                           [cookie](const auto& ptrDescriptor) { return ptrDescriptor->cookie == cookie; });
    if (it == m_arDescriptors.end())
        return FALSE;
    std::shared_ptr<CONNECTION_DESCRIPTOR> ptrDescriptor = *it;
    m_arDescriptors.erase(it);
    ptrDescriptor->bAdvised = FALSE;

    auto itList = m_mapByEvent.find(ptrDescriptor->dwEvent);
    NUV_ASSERT(itList != m_mapByEvent.end(), "an advise was missing from the list of its event code");
    auto ptrNewList = std::make_shared<DescriptorList>();
    for (const auto& ptrOther : *itList->second)
    {
        if (ptrOther != ptrDescriptor)
            ptrNewList->push_back(ptrOther);
    }
    if (ptrNewList->empty())
        m_mapByEvent.erase(itList);
    else
        itList->second = std::move(ptrNewList);

    const int nOwnCalls = CountOwnCalls(ptrDescriptor.get());
    if (ptrDescriptor->nCalls > nOwnCalls)
    {
        ptrDescriptor->nWaiters++;
        WaitForCalls(*ptrDescriptor, nOwnCalls);
        ptrDescriptor->nWaiters--;
    }
    return TRUE;
}

void CNUVNotifyConnection::WaitForCalls(CONNECTION_DESCRIPTOR& d, int nOwnCalls)
{
    NUV_ASSERT(d.nCalls <= nOwnCalls, "a single-thread connection was used by several threads");
}

void CNUVNotifyConnection::OnCallEnded(CONNECTION_DESCRIPTOR& /*d*/)
{
}
