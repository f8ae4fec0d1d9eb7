// CNUVNotifySinkImplMT: an owner's sink whose handlers always run on the owner's thread.
#pragma once

#include "common/NUVNotifySinkImpl.h"

// Constructed on the owner's thread (the user-interface thread for windows and buffers). Events
// raised there with nuvEventDirectInOwnerThread, or without nuvEventPost, call the handler at
// once. Events from other threads, and posted ones without the direct flag, wait in the thread's
// dispatcher (CNUVNotifyThreadDispatcher) until the thread pumps it: on Windows its message loop
// does, through the thread's hidden "NUVNotificationSinkMT_MsgWnd" window. A sender on another
// thread without nuvEventPost waits until the handler has run, so the owner thread must never wait
// for that sender while it is not pumping.
template <class TOwner, class TInformator = CNUVNotifyNoInformator<TOwner>>
class CNUVNotifySinkImplMT : public CNUVNotifySinkImpl<TOwner, TInformator>
{
public:
    explicit CNUVNotifySinkImplMT(TOwner* pOwner) : CNUVNotifySinkImpl<TOwner, TInformator>(pOwner, TRUE) {}
    ~CNUVNotifySinkImplMT() override { this->UnadviseAll(); }
};
