#include "common/NUVNotifyConnectionMT.h"

void CNUVNotifyConnectionMT::WaitForCalls(CONNECTION_DESCRIPTOR& d, int nOwnCalls)
{
    // The caller holds m_lock exactly once (never while a sink is called), so the wait releases it.
    m_cvCallEnded.wait(m_lock, [&d, nOwnCalls] { return d.nCalls <= nOwnCalls; });
}

void CNUVNotifyConnectionMT::OnCallEnded(CONNECTION_DESCRIPTOR& /*d*/)
{
    m_cvCallEnded.notify_all();
}
