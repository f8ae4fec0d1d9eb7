// Thread priorities on Windows.
#include "framework/base/ThreadPriority.h"
#include "framework/win/WinHeaders.h"

// GetCurrentThread's pseudo-handle needs no closing, and the platform's result is returned
// unchanged.
BOOL NUVSetCurrentThreadPriority(int nPriority)
{
    return ::SetThreadPriority(::GetCurrentThread(), nPriority);
}
