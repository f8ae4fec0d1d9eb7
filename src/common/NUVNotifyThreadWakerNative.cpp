// The waker of builds without window messages: the owner thread's own loop pumps its dispatcher
// (PumpCurrentThread, WaitAndPumpCurrentThread), so there is nothing to post.
#include "common/NUVNotifyThreadWaker.h"

namespace
{
class CNUVExplicitPumpWaker : public INUVNotifyThreadWaker
{
public:
    BOOL Wake() override { return TRUE; }
};
}

std::unique_ptr<INUVNotifyThreadWaker> NUVCreateNotifyThreadWaker(INUVNotifyPumpTarget* /*pTarget*/)
{
    return std::make_unique<CNUVExplicitPumpWaker>();
}
