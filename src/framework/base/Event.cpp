/*
 * Implements the event around an atomic flag that is changed under m_mutex. SetEvent wakes every
 * waiter of a manual-reset event but only one waiter of an auto-reset event. Lock takes the signal
 * through a compare-and-exchange, which clears an auto-reset flag for a single caller.
 */
#include "framework/base/Event.h"

#include <chrono>

CEvent::CEvent(BOOL bInitiallyOwn, BOOL bManualReset, LPCTSTR pszName)
    : CSyncObject(pszName), m_bSignalled(bInitiallyOwn != FALSE), m_bManualReset(bManualReset)
{
}

BOOL CEvent::SetEvent()
{
    {
        // The flag is stored under m_mutex so that a waiter cannot miss the notify between testing
        // its predicate and going to sleep. The notify runs after the lock is released.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_bSignalled.store(true, std::memory_order_release);
    }
    if (m_bManualReset)
        m_cvSet.notify_all();
    else
        m_cvSet.notify_one();
    return TRUE;
}

BOOL CEvent::ResetEvent()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bSignalled.store(false, std::memory_order_release);
    return TRUE;
}

BOOL CEvent::Lock(DWORD dwTimeout)
{
    // An auto-reset event's signal goes to exactly one taker, also when a test without waiting
    // runs at the same time as a wait.
    auto take = [this] {
        if (m_bManualReset)
            return m_bSignalled.load(std::memory_order_acquire);
        bool bExpected = true;
        // Only the caller whose exchange turns true into false gets TRUE; any other caller at the
        // same moment sees false.
        return m_bSignalled.compare_exchange_strong(bExpected, false, std::memory_order_acq_rel);
    };
    if (dwTimeout == 0)
        return take();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (dwTimeout == INFINITE)
        m_cvSet.wait(lock, take);
    else if (!m_cvSet.wait_for(lock, std::chrono::milliseconds(dwTimeout), take))
        return FALSE;
    return TRUE;
}
