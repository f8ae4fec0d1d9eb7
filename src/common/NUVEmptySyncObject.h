// CNUVEmptySyncObject: a lock that does nothing, for objects used by one thread only.
#pragma once

#include "framework/base/SyncObject.h"

class CNUVEmptySyncObject : public CSyncObject
{
public:
    CNUVEmptySyncObject() : CSyncObject("NUVEmptySyncObject") {}

    BOOL Lock(DWORD /*dwTimeout*/ = INFINITE) override { return TRUE; }
    BOOL Unlock() override { return TRUE; }
};
