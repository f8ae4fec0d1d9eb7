// INUVNotifyThreadWaker: the platform's way to make a thread pump its notification dispatcher.
#pragma once

#include <memory>

#include "framework/base/Types.h"

// What the waker makes the owner thread run: the dispatcher's pump, and its closing when the thread
// ends.
class INUVNotifyPumpTarget
{
public:
    virtual ~INUVNotifyPumpTarget() = default;
    // Called on the owner thread only.
    virtual void PumpNotifications() = 0;
    // Called on the owner thread while it ends, once, if the waker still exists then; the target
    // destroys the waker during the call.
    virtual void OnOwnerThreadExit() = 0;
};

// Created and destroyed on the thread it wakes, and tells its target when that thread ends. On
// Windows a hidden message-only window of that thread: Wake posts a registered message to it, and
// the thread's message loop pumps. Natively the thread pumps explicitly
// (CNUVNotifyThreadDispatcher::PumpCurrentThread), so waking it is nothing to do.
class INUVNotifyThreadWaker
{
public:
    virtual ~INUVNotifyThreadWaker() = default;
    // Asks the owner thread to call the target's PumpNotifications soon. Called on any thread,
    // never blocks; several wakes before the pump may give one pump. FALSE when the request could
    // not be placed (the thread's queue is full or its window is gone).
    virtual BOOL Wake() = 0;
};

// The platform's waker for the calling thread (one implementation per platform build).
std::unique_ptr<INUVNotifyThreadWaker> NUVCreateNotifyThreadWaker(INUVNotifyPumpTarget* pTarget);
