// CNUVNotifyEvent: one event of a notification connection, which owns what its parameters point to.
#pragma once

#include <memory>
#include <type_traits>

#include "common/NUVSmartPtr.h"
#include "framework/base/String.h"
#include "framework/base/Types.h"

// Flags of an event (high bits of its flags value); they tell a multi-thread sink how to deliver.
enum NUVNotifyEventFlags : DWORD
{
    // Queue the event for the sink's thread and return at once; when clear, a sender on another
    // thread waits until the sink's thread has handled (or dropped) the event.
    nuvEventPost = 0x80000000,
    // When the sink's thread cannot be woken, try again every 100 ms until it works or the event
    // can no longer be delivered (sink unadvised, sink's thread gone).
    nuvEventRetryPost = 0x40000000,
    // Raised on the sink's own thread: call the handler at once.
    nuvEventDirectInOwnerThread = 0x20000000,
    // A posted event replaces an event of the same advise that is still waiting in the queue
    // (which is dropped), so that at most one of them is pending per listener. The newer event
    // goes to the end of the queue, behind everything posted before it.
    nuvEventReplacePending = 0x10000000,
};

// The flags with which worker threads raise their events: post, retry, direct on the own thread.
constexpr DWORD NUV_EVENT_POST_ASYNC = nuvEventPost | nuvEventRetryPost | nuvEventDirectInOwnerThread;

// One parameter of an event: a plain value, or a pointer together with what keeps its target alive
// for as long as any copy of the event exists (a reference to a counted object, or a copy of a
// text). A bare pointer does not convert on its own: the sender says which kind it is, so that an
// event posted to another thread never carries a pointer into something the sender may free.
class CNUVNotifyParam
{
public:
    CNUVNotifyParam() = default;
    template <class T, std::enable_if_t<std::is_integral_v<T> || std::is_enum_v<T>, int> = 0>
    CNUVNotifyParam(T nValue) : m_nValue(static_cast<LPARAM>(nValue))
    {
    }
    CNUVNotifyParam(std::nullptr_t) {}

    // The object stays referenced while the event lives; the handler receives the pointer p.
    template <class T>
    static CNUVNotifyParam Object(T* p)
    {
        CNUVNotifyParam param;
        param.m_nValue = reinterpret_cast<LPARAM>(p);
        param.m_ptrObject = CNUVSmartPtrInternalT<CCmdTarget>::AddRef(p);
        return param;
    }
    // The event holds its own copy of the text (null reads as an empty text); the handler receives
    // a pointer to the copy's characters.
    static CNUVNotifyParam Text(LPCTSTR pszText);
    // A pointer whose target the sender keeps alive until every handler has run. Safe only for
    // events that are handled before SendEvent returns (no nuvEventPost).
    static CNUVNotifyParam Unowned(const void* p);

    LPARAM Get() const { return m_nValue; }
    BOOL IsOwned() const { return m_ptrObject || m_ptrText; }

private:
    LPARAM m_nValue = 0;
    CNUVSmartPtrInternalT<CCmdTarget> m_ptrObject;
    std::shared_ptr<const CString> m_ptrText;   // shared by the copies of one event; never changed
};

// An event: its code, two parameters and flags. Copies share the owned parameters.
class CNUVNotifyEvent
{
public:
    CNUVNotifyEvent() = default;
    CNUVNotifyEvent(DWORD dwEvent, CNUVNotifyParam wParam, CNUVNotifyParam lParam, DWORD dwFlags)
        : m_dwEvent(dwEvent), m_dwFlags(dwFlags), m_wParam(std::move(wParam)), m_lParam(std::move(lParam))
    {
    }

    DWORD GetCode() const { return m_dwEvent; }
    DWORD GetFlags() const { return m_dwFlags; }
    WPARAM GetWParam() const { return static_cast<WPARAM>(m_wParam.Get()); }
    LPARAM GetLParam() const { return m_lParam.Get(); }
    BOOL HasFlag(DWORD dwFlag) const { return (m_dwFlags & dwFlag) != 0; }

    // The same event with other flags (a listener that passes an event on uses its own flags).
    CNUVNotifyEvent WithFlags(DWORD dwFlags) const
    {
        CNUVNotifyEvent event(*this);
        event.m_dwFlags = dwFlags;
        return event;
    }

private:
    DWORD m_dwEvent = 0;
    DWORD m_dwFlags = 0;
    CNUVNotifyParam m_wParam;
    CNUVNotifyParam m_lParam;
};
