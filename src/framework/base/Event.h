// CEvent: a signal that threads set and wait for, reset by hand or by the wait that takes it.
#pragma once

#include <atomic>
#include <condition_variable>
#include <mutex>

#include "framework/base/SyncObject.h"

// A manual-reset event stays signalled until ResetEvent; an auto-reset event is reset by the one
// wait (Lock) that takes the signal. Lock(0) tests without waiting and without taking a lock, so a
// worker thread may test a break event often.
class CEvent : public CSyncObject
{
public:
    explicit CEvent(BOOL bInitiallyOwn = FALSE, BOOL bManualReset = FALSE, LPCTSTR pszName = nullptr);

    BOOL SetEvent();
    BOOL ResetEvent();
    // Waits at most dwTimeout milliseconds (INFINITE: for ever) for the signal; TRUE when it came.
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    // TRUE while the event is signalled; takes nothing, also from an auto-reset event. Cheap
    // enough for a worker that tests its break event between small steps.
    BOOL IsSignalled() const { return m_bSignalled.load(std::memory_order_acquire); }
    // Nothing to release: TRUE.
    BOOL Unlock() override { return TRUE; }

private:
    std::mutex m_mutex;
    std::condition_variable m_cvSet;
    std::atomic<bool> m_bSignalled;   // written under m_mutex, read without it by Lock(0)
    const BOOL m_bManualReset;
};
