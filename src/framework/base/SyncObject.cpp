/*
 * Scoped lock on a sync object; m_bAcquired records whether this holder took it.
 */
#include "framework/base/SyncObject.h"

CSingleLock::CSingleLock(CSyncObject* pObject, BOOL bInitialLock) : m_pObject(pObject)
{
    if (bInitialLock)
        Lock();
}

CSingleLock::~CSingleLock()
{
    Unlock();
}

BOOL CSingleLock::Lock(DWORD dwTimeout)
{
    if (!m_pObject)
        return FALSE;
    if (!m_bAcquired)
        m_bAcquired = m_pObject->Lock(dwTimeout);
    return m_bAcquired;
}

BOOL CSingleLock::Unlock()
{
    if (!m_pObject || !m_bAcquired)
        return FALSE;
    // Cleared first, so a second Unlock returns FALSE without releasing again.
    m_bAcquired = FALSE;
    return m_pObject->Unlock();
}
