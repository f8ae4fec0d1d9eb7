/*
 * Implements the re-entrant lock. Lock and Unlock both run under m_mutex, and m_nDepth counts how
 * many times the owning thread has entered. The condition variable wakes one waiter when Unlock
 * brings the depth back to zero.
 */
#include "framework/base/CriticalSection.h"

#include <chrono>

BOOL CCriticalSection::Lock(DWORD dwTimeout)
{
    const std::thread::id idSelf = std::this_thread::get_id();
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_nDepth > 0 && m_idOwner == idSelf)
    {
        m_nDepth++;
        return TRUE;
    }
    // Another thread sleeps until the depth falls to zero. When a timed wait runs out, FALSE is
    // returned and the owner and depth stay as they were.
    auto isFree = [this] { return m_nDepth == 0; };
    if (dwTimeout == INFINITE)
        m_cvFree.wait(lock, isFree);
    else if (!m_cvFree.wait_for(lock, std::chrono::milliseconds(dwTimeout), isFree))
        return FALSE;
    m_idOwner = idSelf;
    m_nDepth = 1;
    return TRUE;
}

BOOL CCriticalSection::Unlock()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_nDepth == 0 || m_idOwner != std::this_thread::get_id())
        return FALSE;
    if (--m_nDepth == 0)
    {
        m_idOwner = std::thread::id();
        // One waiter is enough to wake, because whichever thread wakes first takes the section and
        // sets the depth to 1 again.
        m_cvFree.notify_one();
    }
    return TRUE;
}
