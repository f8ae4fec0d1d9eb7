// CSyncObject and CSingleLock: the framework's lockable objects and a scoped lock over one of them.
#pragma once

#include "framework/base/String.h"
#include "framework/base/Types.h"

#ifndef INFINITE
#define INFINITE 0xffffffff  // spelt as the platform header spells it
#endif

// Something that can be locked and unlocked: a critical section, or an object that only stands in
// for one. Lock and unlock also have the standard library's spelling (lock, unlock), so that
// std::lock_guard and std::condition_variable_any work with any synchronisation object.
class CSyncObject
{
public:
    explicit CSyncObject(LPCTSTR pszName = nullptr) : m_strName(pszName) {}
    virtual ~CSyncObject() = default;
    CSyncObject(const CSyncObject&) = delete;
    CSyncObject& operator=(const CSyncObject&) = delete;

    // Returns FALSE when the object could not be had within dwTimeout milliseconds.
    virtual BOOL Lock(DWORD dwTimeout = INFINITE) = 0;
    virtual BOOL Unlock() = 0;

    const CString& GetName() const { return m_strName; }

    void lock() { Lock(INFINITE); }
    void unlock() { Unlock(); }

private:
    CString m_strName;
};

// Holds a synchronisation object locked for one scope (when asked to lock it) and unlocks it at the
// end of the scope if it is still locked. A null object is never locked.
class CSingleLock
{
public:
    explicit CSingleLock(CSyncObject* pObject, BOOL bInitialLock = FALSE);
    ~CSingleLock();
    CSingleLock(const CSingleLock&) = delete;
    CSingleLock& operator=(const CSingleLock&) = delete;

    // Returns TRUE when the object is locked on return (also when it already was).
    BOOL Lock(DWORD dwTimeout = INFINITE);
    // Returns FALSE when nothing was locked.
    BOOL Unlock();
    BOOL IsLocked() const { return m_bAcquired; }

private:
    CSyncObject* m_pObject;
    BOOL m_bAcquired = FALSE;
};
