// Thread priorities: the platform's scheduling hint for the calling thread.
#pragma once

#include "framework/base/Types.h"

// The platform's priority levels (the Windows values; other platforms map them as they can).
constexpr int NUV_THREAD_PRIORITY_IDLE = -15;
constexpr int NUV_THREAD_PRIORITY_LOWEST = -2;
constexpr int NUV_THREAD_PRIORITY_BELOW_NORMAL = -1;
constexpr int NUV_THREAD_PRIORITY_NORMAL = 0;

// Sets the calling thread's priority; FALSE when the platform refused. Natively a hint only.
BOOL NUVSetCurrentThreadPriority(int nPriority);
