// Helpers of the notification tests: a counted payload, a recording listener, wakers for the dispatcher.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "common/NUVNotifyConnectionMT.h"
#include "common/NUVNotifySinkImplMT.h"
#include "common/NUVNotifyThreadDispatcher.h"
#include "framework/base/CmdTarget.h"

namespace notifytest
{
// A counted object that events carry; counts the live ones.
class CPayload : public CCmdTarget
{
public:
    explicit CPayload(int nValue = 0) : m_nValue(nValue) { s_nAlive++; }
    int m_nValue;
    static inline std::atomic<int> s_nAlive{0};

protected:
    ~CPayload() override { s_nAlive--; }
};

// One event as a listener saw it.
struct RECEIVED
{
    DWORD dwEvent;
    WPARAM wParam;
    LPARAM lParam;
    std::thread::id idThread;
};

// Owns a multi-thread sink and records what reaches its handler; m_fnHook runs inside the handler.
class CListener
{
public:
    CListener() : m_sink(this) {}
    ~CListener() { m_sink.UnadviseAll(); }

    void OnEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_arReceived.push_back(RECEIVED{dwEvent, wParam, lParam, std::this_thread::get_id()});
        }
        if (m_fnHook)
            m_fnHook(dwEvent, wParam, lParam);
    }
    NUV_NOTIFY_COOKIE Advise(CNUVNotifyConnection* pConnection, DWORD dwEvent)
    {
        return m_sink.AdviseHandler(pConnection, dwEvent, &CListener::OnEvent);
    }
    std::vector<RECEIVED> Received() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arReceived;
    }
    size_t ReceivedCount() const
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_arReceived.size();
    }

    CNUVNotifySinkImplMT<CListener> m_sink;
    std::function<void(DWORD, WPARAM, LPARAM)> m_fnHook;

private:
    mutable std::mutex m_mutex;
    std::vector<RECEIVED> m_arReceived;
};

// A waker that fails a given number of times, then works; counts the calls.
class CFlakyWaker : public INUVNotifyThreadWaker
{
public:
    explicit CFlakyWaker(int nFailures) : m_nFailuresLeft(nFailures) {}
    BOOL Wake() override
    {
        m_nCalls++;
        return m_nFailuresLeft-- > 0 ? FALSE : TRUE;
    }
    std::atomic<int> m_nFailuresLeft;
    std::atomic<int> m_nCalls{0};
};

inline CNUVSmartPtrInternalT<CNUVNotifyConnectionMT> NewConnectionMT()
{
    return NUVMakeShared<CNUVNotifyConnectionMT>();
}

// Pumps the calling thread until pred holds or about 30 s have passed; returns pred().
template <class TPred>
bool PumpUntil(TPred pred)
{
    for (int i = 0; i < 3000 && !pred(); i++)
        CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(10);
    return pred();
}
}
