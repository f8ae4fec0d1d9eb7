/*
 * Tests an event connection that delivers numeric codes to advised sinks, once for
 * CNUVNotifyConnection and once for CNUVNotifyConnectionMT through a typed suite. A sink advises
 * on a connection for one code and gets a cookie; SendEvent calls the sinks advised for that code
 * in advise order and returns whether there were any. Most tests pin down reentrancy: sinks
 * unadvised or advised during a delivery, nested sends, handler exceptions, and handlers dropping
 * the last reference. Advised sinks keep the connection alive. The last tests drive the MT
 * connection from several threads and check that Unadvise waits for a running handler.
 */
#include "common/NUVNotifyConnection.h"

#include <atomic>
#include <future>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/NUVNotifyConnectionMT.h"
#include "common/NUVNotifySink.h"
#include "framework/base/CriticalSection.h"

namespace
{
// A plain sink that writes "name:code" into a shared log and runs an optional hook.
class CLogSink : public CNUVNotifySink
{
public:
    CLogSink(const char* pszName, std::vector<std::string>* pLog) : m_strName(pszName), m_pLog(pLog) {}
    // Unadvising in the destructor releases the connection's hold on this sink when it leaves
    // scope; the lifetime tests rely on this to see the connection destroyed.
    ~CLogSink() override { UnadviseAll(); }

    void OnEvent(DWORD dwEvent, WPARAM wParam, LPARAM lParam, DWORD dwFlags) override
    {
        // The entry is logged before the hook runs, so anything a hook sends nested appears after
        // this sink's entry.
        m_pLog->push_back(m_strName + ":" + std::to_string(dwEvent));
        if (m_fnHook)
            m_fnHook(dwEvent, wParam, lParam, dwFlags);
    }

    std::string m_strName;
    std::vector<std::string>* m_pLog;
    // Optional per-test behaviour run inside OnEvent; when empty, the sink only logs.
    std::function<void(DWORD, WPARAM, LPARAM, DWORD)> m_fnHook;
};

// Counts its own destruction.
template <class TBase>
class CCountedConnection : public TBase
{
public:
    explicit CCountedConnection(int* pnDeleted) : m_pnDeleted(pnDeleted) {}

protected:
    // Runs when the last reference goes; tests read the counter to see exactly when the connection
    // was destroyed.
    ~CCountedConnection() override { (*m_pnDeleted)++; }

private:
    int* m_pnDeleted;
};

template <class TConnection>
class NotifyConnectionTest : public ::testing::Test
{
protected:
    // Each test gets a fresh connection of the parameter type.
    CNUVSmartPtrInternalT<TConnection> m_ptrConnection = NUVMakeShared<TConnection>();
    std::vector<std::string> m_arLog;
};

using ConnectionTypes = ::testing::Types<CNUVNotifyConnection, CNUVNotifyConnectionMT>;
TYPED_TEST_SUITE(NotifyConnectionTest, ConnectionTypes);
}

TYPED_TEST(NotifyConnectionTest, EventWithoutAdvisedSinkReturnsFalseAndCallsNothing)
{
    CLogSink other("other", &this->m_arLog);
    // Advised only for code 2, so sending code 1 reaches nobody.
    other.Advise(this->m_ptrConnection.Get(), 2);

    EXPECT_FALSE(this->m_ptrConnection->SendEvent(1));
    EXPECT_FALSE(this->m_ptrConnection->IsAdvised(1));
    EXPECT_TRUE(this->m_ptrConnection->IsAdvised(2));
    EXPECT_TRUE(this->m_arLog.empty());
}

TYPED_TEST(NotifyConnectionTest, SinksOfTheCodeAreCalledInAdviseOrderWithTheValues)
{
    CLogSink a("a", &this->m_arLog), b("b", &this->m_arLog), c("c", &this->m_arLog);
    a.Advise(this->m_ptrConnection.Get(), 1);
    b.Advise(this->m_ptrConnection.Get(), 2);
    // c advises for code 1 after b advised for 2, so the log shows that code-1 sinks run in advise
    // order and b is skipped.
    c.Advise(this->m_ptrConnection.Get(), 1);
    WPARAM wSeen = 0;
    LPARAM lSeen = 0;
    DWORD dwFlagsSeen = 0;
    c.m_fnHook = [&](DWORD, WPARAM wParam, LPARAM lParam, DWORD dwFlags) {
        wSeen = wParam;
        lSeen = lParam;
        dwFlagsSeen = dwFlags;
    };

    // The values must pass through unchanged, including a negative lParam and a high flag bit.
    EXPECT_TRUE(this->m_ptrConnection->SendEvent(1, 7, -3, 0x20000000));
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "c:1"}));
    EXPECT_EQ(wSeen, 7u);
    EXPECT_EQ(lSeen, -3);
    EXPECT_EQ(dwFlagsSeen, 0x20000000u);
}

TYPED_TEST(NotifyConnectionTest, SinkUnadvisedByAnEarlierHandlerIsNotCalled)
{
    CLogSink a("a", &this->m_arLog), b("b", &this->m_arLog), c("c", &this->m_arLog);
    a.Advise(this->m_ptrConnection.Get(), 1);
    b.Advise(this->m_ptrConnection.Get(), 1);
    const NUV_NOTIFY_COOKIE cookieC = c.Advise(this->m_ptrConnection.Get(), 1);
    // b removes c during the very delivery that has yet to reach c, so c must not be called
    // although it was advised when SendEvent began.
    b.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) { EXPECT_TRUE(c.Unadvise(cookieC)); };

    EXPECT_TRUE(this->m_ptrConnection->SendEvent(1));
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "b:1"}));
}

TYPED_TEST(NotifyConnectionTest, SinkAdvisedByAHandlerIsNotCalledForThatEvent)
{
    CLogSink a("a", &this->m_arLog), late("late", &this->m_arLog);
    a.Advise(this->m_ptrConnection.Get(), 1);
    // late advises only during a's first call. The first send must not reach it, and the second
    // must reach it after a.
    a.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) {
        if (late.GetAdviseCount() == 0)
            late.Advise(this->m_ptrConnection.Get(), 1);
    };

    this->m_ptrConnection->SendEvent(1);
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1"}));
    this->m_ptrConnection->SendEvent(1);
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "a:1", "late:1"}));
}

TYPED_TEST(NotifyConnectionTest, EventSentByAHandlerIsDeliveredCompletelyFirst)
{
    CLogSink a("a", &this->m_arLog), b("b", &this->m_arLog), c("c", &this->m_arLog), d("d", &this->m_arLog);
    a.Advise(this->m_ptrConnection.Get(), 1);
    b.Advise(this->m_ptrConnection.Get(), 1);
    c.Advise(this->m_ptrConnection.Get(), 2);
    d.Advise(this->m_ptrConnection.Get(), 2);
    // The inner handler raises the outer code once more: that delivery nests one level deeper.
    c.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) {
        // Fires only when the log holds exactly "a:1" and "c:2", so the nested send happens once.
        if (this->m_arLog.size() == 2)
            this->m_ptrConnection->SendEvent(1, 1);
    };
    // Only the outer send, whose wParam is 0, raises code 2; the nested code-1 send passes wParam
    // 1, so it does not recurse again.
    a.m_fnHook = [&](DWORD, WPARAM wParam, LPARAM, DWORD) {
        if (wParam == 0)
        {
            EXPECT_TRUE(this->m_ptrConnection->SendEvent(2));
        }
    };

    EXPECT_TRUE(this->m_ptrConnection->SendEvent(1));
    // Trace: a:1 sends 2, c:2 sends 1, which runs a:1 and b:1 in full; code 2 then resumes with
    // d:2, and the outer code 1 resumes with b:1. Each nested send finishes before the one that
    // raised it goes on.
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "c:2", "a:1", "b:1", "d:2", "b:1"}));
}

TYPED_TEST(NotifyConnectionTest, HandlerExceptionIsSwallowedAndTheOtherSinksStillCalled)
{
    CLogSink a("a", &this->m_arLog), b("b", &this->m_arLog);
    a.Advise(this->m_ptrConnection.Get(), 1);
    b.Advise(this->m_ptrConnection.Get(), 1);
    // The exception from a must be caught inside the delivery, b must still be called, and
    // SendEvent must still report TRUE.
    a.m_fnHook = [](DWORD, WPARAM, LPARAM, DWORD) { throw std::runtime_error("handler failed"); };

    EXPECT_TRUE(this->m_ptrConnection->SendEvent(1));
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "b:1"}));
}

TYPED_TEST(NotifyConnectionTest, HandlerMayUnadviseItsOwnSink)
{
    CLogSink a("a", &this->m_arLog);
    const NUV_NOTIFY_COOKIE cookie = a.Advise(this->m_ptrConnection.Get(), 1);
    // A sink may unadvise itself mid-delivery. Afterwards no sink is left for code 1, so the
    // second send returns FALSE and the count drops to 0.
    a.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) { EXPECT_TRUE(a.Unadvise(cookie)); };

    EXPECT_TRUE(this->m_ptrConnection->SendEvent(1));
    EXPECT_FALSE(this->m_ptrConnection->SendEvent(1));
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1"}));
    EXPECT_EQ(this->m_ptrConnection->GetAdviseCount(), 0);
}

TYPED_TEST(NotifyConnectionTest, EachAdviseHasItsOwnCookie)
{
    CLogSink a("a", &this->m_arLog);
    // Advising on a null connection gives cookie 0, which the checks below treat as no advise.
    EXPECT_EQ(a.Advise(nullptr, 1), 0u);
    const NUV_NOTIFY_COOKIE cookie1 = a.Advise(this->m_ptrConnection.Get(), 1);
    const NUV_NOTIFY_COOKIE cookie2 = a.Advise(this->m_ptrConnection.Get(), 2);
    const NUV_NOTIFY_COOKIE cookie1Again = a.Advise(this->m_ptrConnection.Get(), 1);
    EXPECT_NE(cookie1, 0u);
    EXPECT_NE(cookie1, cookie2);
    // Advising twice for the same code gives two distinct cookies and later two deliveries.
    EXPECT_NE(cookie1, cookie1Again);
    EXPECT_EQ(a.GetAdviseCount(), 3);

    this->m_ptrConnection->SendEvent(1);   // advised twice for 1: called twice
    EXPECT_TRUE(a.Unadvise(cookie1));
    // A cookie works once; reusing it or passing an unknown cookie returns FALSE.
    EXPECT_FALSE(a.Unadvise(cookie1));
    EXPECT_FALSE(a.Unadvise(12345678));
    this->m_ptrConnection->SendEvent(1);
    this->m_ptrConnection->SendEvent(2);
    // The first send logs two "a:1" entries because there are two code-1 advises. After cookie1 is
    // gone there is one "a:1", then one "a:2".
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "a:1", "a:1", "a:2"}));
}

TYPED_TEST(NotifyConnectionTest, UnadviseConnectionEndsOnlyTheAdvisesOnThatConnection)
{
    auto ptrOther = NUVMakeShared<TypeParam>();
    CLogSink a("a", &this->m_arLog);
    a.Advise(this->m_ptrConnection.Get(), 1);
    a.Advise(this->m_ptrConnection.Get(), 2);
    a.Advise(ptrOther.Get(), 1);

    // Only the two advises on m_ptrConnection go; the one on ptrOther stays, so a still counts 1
    // and ptrOther still delivers.
    a.UnadviseConnection(this->m_ptrConnection.Get());
    EXPECT_EQ(a.GetAdviseCount(), 1);
    EXPECT_EQ(this->m_ptrConnection->GetAdviseCount(), 0);
    EXPECT_TRUE(ptrOther->SendEvent(1));
}

TYPED_TEST(NotifyConnectionTest, AdvisedSinksKeepTheConnectionAliveAndDestroyedSinksLetItGo)
{
    int nDeleted = 0;
    // Adopt takes the new object's only reference, so nDeleted shows the moment the last holder
    // lets go.
    auto ptrConnection = CNUVSmartPtrInternalT<TypeParam>::Adopt(new CCountedConnection<TypeParam>(&nDeleted));
    TypeParam* pConnection = ptrConnection.Get();
    {
        CLogSink a("a", &this->m_arLog);
        a.Advise(pConnection, 1);
        a.Advise(pConnection, 2);
        // The test's reference is gone, but the two advises still hold the connection, so it is
        // not deleted and events still flow.
        ptrConnection = nullptr;   // the sender lets go
        EXPECT_EQ(nDeleted, 0);
        EXPECT_TRUE(pConnection->SendEvent(2));
    }
    // a's destructor removes both advises, and with them the last references.
    EXPECT_EQ(nDeleted, 1);
}

TYPED_TEST(NotifyConnectionTest, HandlerThatDropsTheLastReferenceDoesNotEndTheDeliveryEarly)
{
    int nDeleted = 0;
    auto ptrConnection = CNUVSmartPtrInternalT<TypeParam>::Adopt(new CCountedConnection<TypeParam>(&nDeleted));
    CLogSink a("a", &this->m_arLog), b("b", &this->m_arLog);
    const NUV_NOTIFY_COOKIE cookieA = a.Advise(ptrConnection.Get(), 1);
    const NUV_NOTIFY_COOKIE cookieB = b.Advise(ptrConnection.Get(), 1);
    // a drops its advise and the test's pointer, then b drops the last advise. Only the running
    // delivery still holds the connection, which must survive until SendEvent has finished.
    a.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) {
        a.Unadvise(cookieA);
        ptrConnection = nullptr;
    };
    b.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) {
        EXPECT_EQ(nDeleted, 0);
        b.Unadvise(cookieB);   // the last advise: only the delivery holds the connection now
    };

    TypeParam* pConnection = ptrConnection.Get();
    EXPECT_TRUE(pConnection->SendEvent(1));
    // Destroyed exactly once, after the delivery ended with b still called.
    EXPECT_EQ(nDeleted, 1);
    EXPECT_EQ(this->m_arLog, (std::vector<std::string>{"a:1", "b:1"}));
}

TEST(NotifyConnectionMTTest, DataLockIsACriticalSectionAndTheSingleThreadOneDoesNothing)
{
    auto ptrSingle = NUVMakeShared<CNUVNotifyConnection>();
    auto ptrMulti = NUVMakeShared<CNUVNotifyConnectionMT>();
    // The single-threaded connection's lock is an empty sync object, recognised by its name; the
    // MT connection's is a real critical section.
    EXPECT_EQ(ptrSingle->GetDataLock()->GetName(), CString("NUVEmptySyncObject"));
    EXPECT_NE(dynamic_cast<CCriticalSection*>(ptrMulti->GetDataLock()), nullptr);
}

namespace
{
// A plain sink for several threads: counts events, and records a call that came after Unadvise.
class CCountingSink : public CNUVNotifySink
{
public:
    ~CCountingSink() override { UnadviseAll(); }
    void OnEvent(DWORD, WPARAM wParam, LPARAM, DWORD) override
    {
        // m_bUnadvised is set only after Unadvise has returned, so any call that sees it set
        // counts as late.
        if (m_bUnadvised.load())
            m_nLate++;
        m_nCalls++;
        // Events whose wParam is past the table count in m_nCalls but not per number.
        if (m_arSeen.size() > wParam)
            m_arSeen[wParam]++;
    }
    std::atomic<bool> m_bUnadvised{false};
    std::atomic<int> m_nLate{0};
    std::atomic<int> m_nCalls{0};
    std::vector<std::atomic<int>> m_arSeen;   // per event number
};
}

TEST(NotifyConnectionMTTest, UnadviseWaitsForTheHandlerRunningOnAnotherThread)
{
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnectionMT>();
    std::vector<std::string> arLog;
    CLogSink sink("s", &arLog);
    const NUV_NOTIFY_COOKIE cookie = sink.Advise(ptrConnection.Get(), 1);
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> bHandlerDone{false};
    // The handler reports that it has entered, then blocks until the test releases it.
    // bHandlerDone becomes true only after the release.
    sink.m_fnHook = [&](DWORD, WPARAM, LPARAM, DWORD) {
        entered.set_value();
        released.wait();
        bHandlerDone = true;
    };

    // SendEvent runs on its own thread, so the handler blocks there and not on the test thread.
    std::thread sender([&] { ptrConnection->SendEvent(1); });
    entered.get_future().wait();
    // Unadvise runs on a third thread and reports whether the handler had finished by the time it
    // returned.
    auto unadvised = std::async(std::launch::async, [&] {
        sink.Unadvise(cookie);
        return bHandlerDone.load();
    });
    // Give a faulty Unadvise time to return while the handler still runs.
    EXPECT_EQ(unadvised.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    release.set_value();
    // After the release, Unadvise must return and see bHandlerDone true, which shows that it
    // waited for the handler.
    EXPECT_TRUE(unadvised.get());
    sender.join();
}

// Law: with many senders on many threads and sinks unadvised at random moments, every sink sees
// each event at most once, and an advised sink every event; none is called after Unadvise returned.
TEST(NotifyConnectionMTTest, ConcurrentSendersReachEachSinkExactlyOnceAndNeverAfterUnadvise)
{
    // 4 senders times 2000 events give 8000 distinct wParam values, and each sink tracks each
    // value separately.
    constexpr int c_nSenders = 4;
    constexpr int c_nEventsPerSender = 2000;
    constexpr int c_nSinks = 6;
    auto ptrConnection = NUVMakeShared<CNUVNotifyConnectionMT>();
    std::vector<std::unique_ptr<CCountingSink>> arSinks;
    std::vector<NUV_NOTIFY_COOKIE> arCookies;
    for (int i = 0; i < c_nSinks; i++)
    {
        arSinks.push_back(std::make_unique<CCountingSink>());
        // Atomics cannot be copied, so the table is assigned from a freshly built vector of 8000
        // zeroed counters.
        arSinks.back()->m_arSeen = std::vector<std::atomic<int>>(c_nSenders * c_nEventsPerSender);
        // All six sinks advise for code 5 before any sender starts.
        arCookies.push_back(arSinks.back()->Advise(ptrConnection.Get(), 5));
    }

    std::atomic<int> nNotTaken{0};
    std::vector<std::thread> arSenders;
    for (int s = 0; s < c_nSenders; s++)
    {
        arSenders.emplace_back([&, s] {
            for (int i = 0; i < c_nEventsPerSender; i++)
            {
                // wParam is unique across senders: s * 2000 + i, so sender 2's event 5 is 4005.
                if (!ptrConnection->SendEvent(5, s * c_nEventsPerSender + i))
                    nNotTaken++;
            }
        });
    }
    // Half the sinks leave while the senders run, from other threads.
    std::vector<std::thread> arLeavers;
    // A fixed seed keeps the leave delays the same from run to run.
    std::mt19937 rng(20240611);
    // Sinks 0 to 2 (c_nSinks / 2 is 3) leave after a delay of 0 to 2999 microseconds.
    for (int i = 0; i < c_nSinks / 2; i++)
    {
        const int nDelayUs = static_cast<int>(rng() % 3000);
        arLeavers.emplace_back([&, i, nDelayUs] {
            std::this_thread::sleep_for(std::chrono::microseconds(nDelayUs));
            EXPECT_TRUE(arSinks[i]->Unadvise(arCookies[i]));
            // Set only after Unadvise has returned, so calls before it do not count as late.
            arSinks[i]->m_bUnadvised = true;
        });
    }
    for (auto& thread : arSenders)
        thread.join();
    for (auto& thread : arLeavers)
        thread.join();

    // Sinks 3 to 5 stay advised throughout, so every send finds a sink and returns TRUE.
    EXPECT_EQ(nNotTaken.load(), 0);   // the advised half took every event
    for (int i = 0; i < c_nSinks; i++)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(arSinks[i]->m_nLate.load(), 0);
        int nOnce = 0;
        for (const auto& nSeen : arSinks[i]->m_arSeen)
        {
            // No event may reach any sink twice, whether it stayed or left.
            EXPECT_LE(nSeen.load(), 1);
            nOnce += nSeen.load() == 1;
        }
        // Only the staying sinks must have seen all 8000 events; the leavers saw fewer.
        if (i >= c_nSinks / 2)
        {
            EXPECT_EQ(nOnce, c_nSenders * c_nEventsPerSender);
        }
    }
}
