// Thread priorities natively: threads of a process share one scheduling class here, and lowering
// a thread's niceness is not undone by raising it again without privileges, so priorities are
// accepted and not applied.
#include "framework/base/ThreadPriority.h"

BOOL NUVSetCurrentThreadPriority(int)
{
    return TRUE;
}
