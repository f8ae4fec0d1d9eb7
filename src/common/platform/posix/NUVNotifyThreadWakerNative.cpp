// The waker of builds without window messages: the owner thread's own loop pumps its dispatcher
// (PumpCurrentThread, WaitAndPumpCurrentThread), so there is nothing to post. The end of the thread
// is seen through a thread-local object's destructor, which this C library runs while the thread's
// other thread-local objects are still there.
#include "common/NUVNotifyThreadWaker.h"

#include <utility>

namespace
{
// Tells the target of the thread's current waker that the thread ends.
class CNUVThreadExitGuard
{
public:
    ~CNUVThreadExitGuard()
    {
        m_pWaker = nullptr;
        if (INUVNotifyPumpTarget* pTarget = std::exchange(m_pTarget, nullptr))
            pTarget->OnOwnerThreadExit();
    }

    const void* m_pWaker = nullptr;
    INUVNotifyPumpTarget* m_pTarget = nullptr;
};

thread_local CNUVThreadExitGuard t_guard;

class CNUVExplicitPumpWaker : public INUVNotifyThreadWaker
{
public:
    explicit CNUVExplicitPumpWaker(INUVNotifyPumpTarget* pTarget)
    {
        t_guard.m_pWaker = this;
        t_guard.m_pTarget = pTarget;
    }
    ~CNUVExplicitPumpWaker() override
    {
        if (t_guard.m_pWaker == this)
        {
            t_guard.m_pWaker = nullptr;
            t_guard.m_pTarget = nullptr;
        }
    }

    BOOL Wake() override { return TRUE; }
};
}

std::unique_ptr<INUVNotifyThreadWaker> NUVCreateNotifyThreadWaker(INUVNotifyPumpTarget* pTarget)
{
    return std::make_unique<CNUVExplicitPumpWaker>(pTarget);
}
