// CNUVNotifyConnectionMT: a notification connection that several threads may use at once.
#pragma once

#include <condition_variable>

#include "common/NUVNotifyConnection.h"
#include "framework/base/CriticalSection.h"

// Advises, unadvises and events may come from any thread. Each SendEvent delivers from its own
// snapshot of the advises; the lock is never held while a sink is called. Removing an advise
// waits for the calls of that sink in progress on other threads.
class CNUVNotifyConnectionMT : public CNUVNotifyConnection
{
public:
    CNUVNotifyConnectionMT() = default;

    CSyncObject* GetDataLock() const override { return &m_lock; }

protected:
    void WaitForCalls(CONNECTION_DESCRIPTOR& d, int nOwnCalls) override;
    void OnCallEnded(CONNECTION_DESCRIPTOR& d) override;

private:
    mutable CCriticalSection m_lock;
    std::condition_variable_any m_cvCallEnded;
};
