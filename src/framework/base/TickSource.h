// The millisecond tick count, behind a seam so that timing logic can be tested without sleeping.
#pragma once

#include <atomic>

#include "framework/base/Types.h"

class INUVTickSource
{
public:
    virtual ~INUVTickSource() = default;
    // Milliseconds since an arbitrary start; wraps around like the platform's tick count.
    virtual DWORD GetTickCount() const = 0;
};

// The tick source in force (a steady clock unless a test installed another). Never null.
const INUVTickSource& AfxGetTickSource();
// Installs a tick source (not owned). Null restores the steady clock.
void AfxSetTickSource(const INUVTickSource* pSource);
inline DWORD NUVGetTickCount() { return AfxGetTickSource().GetTickCount(); }

// A tick source that moves only when told to.
class CNUVManualTickSource : public INUVTickSource
{
public:
    DWORD GetTickCount() const override { return m_dwNow.load(); }
    void Set(DWORD dwNow) { m_dwNow.store(dwNow); }
    void Advance(DWORD dwMilliseconds) { m_dwNow.fetch_add(dwMilliseconds); }

private:
    std::atomic<DWORD> m_dwNow{0};
};
