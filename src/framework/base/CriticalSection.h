// CCriticalSection: a re-entrant lock for the threads of one process.
#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

#include "framework/base/SyncObject.h"

// The thread that holds the section may lock it again; it is free when every Lock has been matched
// by an Unlock. Built from a plain mutex and a condition variable (rather than a timed recursive
// mutex) so that the thread sanitizer sees every lock, timed ones included.
class CCriticalSection : public CSyncObject
{
public:
    CCriticalSection() = default;

    // Waits at most dwTimeout milliseconds (INFINITE: for ever); FALSE when the wait ran out.
    BOOL Lock(DWORD dwTimeout = INFINITE) override;
    // FALSE (and nothing changes) when the calling thread does not hold the section.
    BOOL Unlock() override;

private:
    std::mutex m_mutex;
    std::condition_variable m_cvFree;
    std::thread::id m_idOwner;   // invariant: default (no thread) exactly when m_nDepth == 0
    int m_nDepth = 0;
};
