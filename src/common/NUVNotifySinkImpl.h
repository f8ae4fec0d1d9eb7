// CNUVNotifySinkImpl: a sink that calls a member function of its owner for each event code.
#pragma once

#include <cstddef>
#include <map>
#include <mutex>

#include "common/NUVNotifySink.h"

// One handler of an informator's table: for event code dwEvent, either the plain form
// (code, wParam, lParam) or the form that receives the whole event (to pass it on with its owned
// parameters).
template <class TOwner>
struct NUV_NOTIFY_HANDLER_ENTRY
{
    DWORD dwEvent;
    void (TOwner::*pfnHandler)(DWORD dwEvent, WPARAM wParam, LPARAM lParam);
    void (TOwner::*pfnEventHandler)(const CNUVNotifyEvent& event);
};

// The informator of a sink without a fixed table: handlers come from SetHandler only.
template <class TOwner>
struct CNUVNotifyNoInformator
{
    static const NUV_NOTIFY_HANDLER_ENTRY<TOwner>* GetHandlers(size_t& nCount)
    {
        nCount = 0;
        return nullptr;
    }
};

// The informator of a sink member tells the sink which member function of the owner handles which
// event. Declared inside the owner class, before the sink member:
//
//     NUV_BEGIN_NOTIFY_INFORMATOR(CNUVLexoraBufferManager, m_LexConfigManSinkMT)
//         NUV_ON_NOTIFY_EVENT(10, OnConfigEvent)
//         NUV_ON_NOTIFY_EVENT_EX(11, OnThemeEvent)
//     NUV_END_NOTIFY_INFORMATOR()
//     CNUVNotifySinkImplMT<CNUVLexoraBufferManager, C_m_LexConfigManSinkMT_Informator> m_LexConfigManSinkMT{this};
//
// Handlers may be private: the informator is a member of the owner class.
#define NUV_BEGIN_NOTIFY_INFORMATOR(theOwner, theSinkMember)                                       \
    struct C_##theSinkMember##_Informator                                                          \
    {                                                                                              \
        using TheOwner = theOwner;                                                                 \
        static const NUV_NOTIFY_HANDLER_ENTRY<theOwner>* GetHandlers(size_t& nCount)               \
        {                                                                                          \
            static const NUV_NOTIFY_HANDLER_ENTRY<theOwner> s_arHandlers[] = {

// void OnX(DWORD dwEvent, WPARAM wParam, LPARAM lParam)
#define NUV_ON_NOTIFY_EVENT(dwEvent, memberFxn) {static_cast<DWORD>(dwEvent), &TheOwner::memberFxn, nullptr},
// void OnX(const CNUVNotifyEvent& event)
#define NUV_ON_NOTIFY_EVENT_EX(dwEvent, memberFxn) {static_cast<DWORD>(dwEvent), nullptr, &TheOwner::memberFxn},

#define NUV_END_NOTIFY_INFORMATOR()                                                                \
            };                                                                                     \
            nCount = sizeof(s_arHandlers) / sizeof(s_arHandlers[0]);                               \
            return s_arHandlers;                                                                   \
        }                                                                                          \
    };

// A sink that belongs to an owner object (usually as a member, constructed with the owner's this)
// and calls, for each event, the owner's handler for its code: first one set with SetHandler, else
// the informator's. Codes without a handler are ignored. Handlers run on the thread that sends the
// event; CNUVNotifySinkImplMT runs them on the owner's thread.
template <class TOwner, class TInformator = CNUVNotifyNoInformator<TOwner>>
class CNUVNotifySinkImpl : public CNUVNotifySink
{
public:
    using Handler = void (TOwner::*)(DWORD dwEvent, WPARAM wParam, LPARAM lParam);
    using EventHandler = void (TOwner::*)(const CNUVNotifyEvent& event);

    explicit CNUVNotifySinkImpl(TOwner* pOwner) : CNUVNotifySinkImpl(pOwner, FALSE) {}
    ~CNUVNotifySinkImpl() override { UnadviseAll(); }

    TOwner* GetOwner() const { return m_pOwner; }

    // Sets the handler of a code, replacing the one before; null removes it.
    void SetHandler(DWORD dwEvent, Handler pfnHandler) { SetEntry(dwEvent, pfnHandler, nullptr); }
    void SetHandler(DWORD dwEvent, EventHandler pfnHandler) { SetEntry(dwEvent, nullptr, pfnHandler); }

    // SetHandler and Advise in one step; returns the cookie (0 for a null connection).
    template <class THandler>
    NUV_NOTIFY_COOKIE AdviseHandler(CNUVNotifyConnection* pConnection, DWORD dwEvent, THandler pfnHandler)
    {
        SetHandler(dwEvent, pfnHandler);
        return Advise(pConnection, dwEvent);
    }

protected:
    CNUVNotifySinkImpl(TOwner* pOwner, BOOL bOwnerThreadDelivery)
        : CNUVNotifySink(bOwnerThreadDelivery), m_pOwner(pOwner)
    {
    }

    void HandleEvent(const CNUVNotifyEvent& event) override
    {
        NUV_NOTIFY_HANDLER_ENTRY<TOwner> entry{event.GetCode(), nullptr, nullptr};
        if (!FindHandler(event.GetCode(), entry))
            return;
        if (entry.pfnEventHandler)
            (m_pOwner->*entry.pfnEventHandler)(event);
        else if (entry.pfnHandler)
            (m_pOwner->*entry.pfnHandler)(event.GetCode(), event.GetWParam(), event.GetLParam());
    }

private:
    void SetEntry(DWORD dwEvent, Handler pfnHandler, EventHandler pfnEventHandler)
    {
        std::lock_guard<std::mutex> lock(m_mutexHandlers);
        if (!pfnHandler && !pfnEventHandler)
            m_mapHandlers.erase(dwEvent);
        else
            m_mapHandlers[dwEvent] = NUV_NOTIFY_HANDLER_ENTRY<TOwner>{dwEvent, pfnHandler, pfnEventHandler};
    }

    BOOL FindHandler(DWORD dwEvent, NUV_NOTIFY_HANDLER_ENTRY<TOwner>& entry) const
    {
        {
            std::lock_guard<std::mutex> lock(m_mutexHandlers);
            auto it = m_mapHandlers.find(dwEvent);
            if (it != m_mapHandlers.end())
            {
                entry = it->second;
                return TRUE;
            }
        }
        size_t nCount = 0;
        const NUV_NOTIFY_HANDLER_ENTRY<TOwner>* pEntries = TInformator::GetHandlers(nCount);
        for (size_t i = 0; i < nCount; i++)
        {
            if (pEntries[i].dwEvent == dwEvent)
            {
                entry = pEntries[i];
                return TRUE;
            }
        }
        return FALSE;
    }

    TOwner* const m_pOwner;
    mutable std::mutex m_mutexHandlers;
    std::map<DWORD, NUV_NOTIFY_HANDLER_ENTRY<TOwner>> m_mapHandlers;
};
