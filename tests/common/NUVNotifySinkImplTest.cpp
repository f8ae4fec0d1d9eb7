/*
 * Checks the single-thread sink template that routes events to an owner object: COwner maps codes
 * to member handlers with the informator macros, a handler set at run time takes precedence over
 * that table until it is cleared, and an event-form handler receives the whole event and can
 * resend it on another connection. Delivery here happens inside SendEvent, so each log is checked
 * right after the sends without any pump.
 */
#include "common/NUVNotifySinkImpl.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "NotifyTestSupport.h"

namespace
{
// An owner with a fixed handler table for its sink member and a relay connection of its own.
class COwner
{
public:
    COwner() : m_ptrRelay(NUVMakeShared<CNUVNotifyConnection>()) {}
    // Unadvising in the destructor ends every advise before the sink's owner goes away.
    ~COwner() { m_configSink.UnadviseAll(); }

    std::vector<std::string> m_arLog;
    CNUVSmartPtrInternalT<CNUVNotifyConnection> m_ptrRelay;

private:
    void OnSchemeEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam)
    {
        m_arLog.push_back("scheme:" + std::to_string(dwEvent) + ":" + std::to_string(wParam) + ":" + std::to_string(lParam));
    }
    void OnOther(DWORD dwEvent, WPARAM, LPARAM) { m_arLog.push_back("other:" + std::to_string(dwEvent)); }
    // Passes the event on with its own parameters.
    void OnRelay(const CNUVNotifyEvent& event)
    {
        m_arLog.push_back("relay:" + std::to_string(event.GetCode()));
        // WithFlags(0) copies the event, owned parameters included, with its flags cleared, so the
        // resend carries the same text to the relay listener.
        m_ptrRelay->SendEvent(event.WithFlags(0));
    }

    NUV_BEGIN_NOTIFY_INFORMATOR(COwner, m_configSink)
        NUV_ON_NOTIFY_EVENT(10, OnSchemeEvent)
        NUV_ON_NOTIFY_EVENT(12, OnSchemeEvent)
        NUV_ON_NOTIFY_EVENT_EX(11, OnRelay)
    NUV_END_NOTIFY_INFORMATOR()

public:
    // Constructed with this, so every handler it finds is called on this owner.
    CNUVNotifySinkImpl<COwner, C_m_configSink_Informator> m_configSink{this};
    using Handler = void (COwner::*)(DWORD, WPARAM, LPARAM);
    static Handler OtherHandler() { return &COwner::OnOther; }
};

// Receives what the owner relays.
class CRelayListener
{
public:
    // The WPARAM is read as a C string, which holds only for events whose first parameter is Text.
    void OnEvent(DWORD, WPARAM wParam, LPARAM) { m_strText = reinterpret_cast<const char*>(wParam); }
    std::string m_strText;
};
}

TEST(NotifySinkImplTest, InformatorTableCallsTheOwnersHandlerForEachCode)
{
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnection>();
    COwner owner;
    for (DWORD dwEvent : {10u, 12u, 13u})
        owner.m_configSink.Advise(ptrConnection.Get(), dwEvent);
    EXPECT_EQ(owner.m_configSink.GetOwner(), &owner);

    ptrConnection->SendEvent(10, 1, 2);
    ptrConnection->SendEvent(12);
    // Code 13 is advised but has no handler: SendEvent still returns TRUE and nothing is logged.
    EXPECT_TRUE(ptrConnection->SendEvent(13));   // taken by the sink, though no handler: ignored
    EXPECT_EQ(owner.m_arLog, (std::vector<std::string>{"scheme:10:1:2", "scheme:12:0:0"}));
}

TEST(NotifySinkImplTest, HandlerSetAtRunTimeComesBeforeTheTableAndCanBeRemoved)
{
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnection>();
    COwner owner;
    owner.m_configSink.AdviseHandler(ptrConnection.Get(), 10, COwner::OtherHandler());
    ptrConnection->SendEvent(10);
    // Clearing the run-time handler falls back to the table entry for code 10.
    owner.m_configSink.SetHandler(10, COwner::Handler(nullptr));
    ptrConnection->SendEvent(10);
    EXPECT_EQ(owner.m_arLog, (std::vector<std::string>{"other:10", "scheme:10:0:0"}));
}

TEST(NotifySinkImplTest, EventFormHandlerPassesTheEventOnWithItsOwnedParameters)
{
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnection>();
    COwner owner;
    owner.m_configSink.Advise(ptrConnection.Get(), 11);
    CRelayListener listener;
    CNUVNotifySinkImpl<CRelayListener> relaySink(&listener);
    // Advised on the owner's relay connection, so this sink sees only what OnRelay resends.
    relaySink.AdviseHandler(owner.m_ptrRelay.Get(), 11, &CRelayListener::OnEvent);

    ptrConnection->SendEvent(11, CNUVNotifyParam::Text("Alternative"));
    EXPECT_EQ(owner.m_arLog, (std::vector<std::string>{"relay:11"}));
    // The text reached the second listener because the Text parameter's copy travelled with the
    // relayed event.
    EXPECT_EQ(listener.m_strText, "Alternative");
}
