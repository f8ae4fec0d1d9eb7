/*
 * Supplies the tick count through an atomically swapped pointer; readers fall back to a
 * steady-clock source whenever no override is installed.
 */
#include "framework/base/TickSource.h"

#include <chrono>

namespace
{
class CSteadyTickSource : public INUVTickSource
{
public:
    DWORD GetTickCount() const override
    {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now().time_since_epoch());
        // Truncating to 32 bits makes the count wrap about every 49.7 days (2^32 ms).
        return static_cast<DWORD>(ms.count());
    }
};

const CSteadyTickSource g_steady;
std::atomic<const INUVTickSource*> g_pSource{nullptr};
}

const INUVTickSource& AfxGetTickSource()
{
    const INUVTickSource* p = g_pSource.load(std::memory_order_acquire);
    return p ? *p : g_steady;
}

void AfxSetTickSource(const INUVTickSource* pSource)
{
    g_pSource.store(pSource, std::memory_order_release);
}
