/*
 * Drives the multi-thread notify sink through its per-thread dispatcher: sinks created on one
 * thread share that thread's dispatcher, events sent from other threads queue there and run only
 * when the owner pumps, and events sent on the owner thread with the async flag or no flags run at
 * once. The tests cover posting order, senders that block until their handler has run, payload
 * release on Unadvise or thread end, replace-pending coalescing, waker failures and retries,
 * nested pumps and handlers that unadvise or destroy their own sink. TearDown requires that no
 * payload stays alive and that the main thread is left without a dispatcher.
 */
#include "common/NUVNotifySinkImplMT.h"

#include <future>
#include <memory>
#include <random>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "NotifyTestSupport.h"

using namespace notifytest;

namespace
{
// From a worker this flag queues the event and the sender goes on; on the owner thread it calls
// the handler directly.
constexpr DWORD c_dwAsync = NUV_EVENT_POST_ASYNC;

// Runs fn on a new thread and waits for it.
template <class TFn>
void OnOtherThread(TFn fn)
{
    std::thread thread(fn);
    thread.join();
}

// Reduces received events to their codes so a whole delivery sequence can be compared in one
// expectation.
std::vector<DWORD> Codes(const std::vector<RECEIVED>& arReceived)
{
    std::vector<DWORD> arCodes;
    for (const RECEIVED& received : arReceived)
        arCodes.push_back(received.dwEvent);
    return arCodes;
}

class NotifySinkImplMTTest : public ::testing::Test
{
protected:
    // Runs after the test body's locals are destroyed, so both checks see the state once every
    // listener of the test is gone.
    void TearDown() override
    {
        // Whatever a test queued and did not deliver was released with its sinks.
        EXPECT_EQ(CPayload::s_nAlive.load(), 0);
        EXPECT_FALSE(CNUVNotifyThreadDispatcher::GetForCurrentThread());
    }
    // Gives the calling thread's dispatcher a waker that fails nFailures times.
    static CFlakyWaker* InstallFlakyWaker(int nFailures)
    {
        // The dispatcher takes ownership of the waker; the returned raw pointer stays valid only
        // while that dispatcher lives, which is long enough for the test to read its call count.
        auto pWaker = std::make_unique<CFlakyWaker>(nFailures);
        CFlakyWaker* pFlaky = pWaker.get();
        CNUVNotifyThreadDispatcher::GetForCurrentThread()->SetWaker(std::move(pWaker));
        return pFlaky;
    }

    // Created before the test body and destroyed after it, so the connection outlives every
    // listener a test declares.
    CNUVSmartPtrInternalT<CNUVNotifyConnectionMT> m_ptrConnection = NewConnectionMT();
};
}

TEST_F(NotifySinkImplMTTest, OnTheOwnerThreadDirectOrUnpostedEventsCallTheHandlerAtOnce)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 1);

    // On the owner thread both the async flag and no flags at all reach the handler before
    // SendEvent returns.
    EXPECT_TRUE(m_ptrConnection->SendEvent(1, 1, 0, c_dwAsync));
    EXPECT_TRUE(m_ptrConnection->SendEvent(1, 2, 0, 0));
    ASSERT_EQ(listener.ReceivedCount(), 2u);
    EXPECT_EQ(listener.Received()[0].idThread, std::this_thread::get_id());

    // Posted without the direct flag: waits for the pump even on the owner thread.
    EXPECT_TRUE(m_ptrConnection->SendEvent(1, 3, 0, nuvEventPost));
    EXPECT_EQ(listener.ReceivedCount(), 2u);
    // PumpCurrentThread returns the number of queued events it delivered.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(listener.Received().back().wParam, 3u);
}

TEST_F(NotifySinkImplMTTest, EventsFromWorkersRunOnTheOwnerThreadInPostingOrder)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 1);
    listener.Advise(m_ptrConnection.Get(), 2);
    listener.Advise(m_ptrConnection.Get(), 3);

    // join returns only after all seven SendEvent calls, so everything is queued before the checks
    // below.
    OnOtherThread([&] {
        EXPECT_TRUE(m_ptrConnection->SendEvent(1, 0, 0, c_dwAsync));
        // The 0xA0000000 flags also queue without making the sender wait, as the pending count of
        // 7 after the join shows.
        for (int i = 0; i < 5; i++)
            EXPECT_TRUE(m_ptrConnection->SendEvent(2, i, 0, 0xA0000000));
        EXPECT_TRUE(m_ptrConnection->SendEvent(3, 0x200, 0, c_dwAsync));
    });
    EXPECT_EQ(listener.ReceivedCount(), 0u);
    // 1 + 5 + 1 events wait in the single queue shared by the three advises, and nothing has run
    // yet.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::GetForCurrentThread()->GetPendingCount(), 7);

    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 7);
    const std::vector<RECEIVED> arReceived = listener.Received();
    // The queue is one FIFO across codes: the five code-2 events stay between the code-1 and
    // code-3 events, with wParam 0 to 4 in order.
    EXPECT_EQ(Codes(arReceived), (std::vector<DWORD>{1, 2, 2, 2, 2, 2, 3}));
    for (int i = 0; i < 5; i++)
        EXPECT_EQ(arReceived[1 + i].wParam, static_cast<WPARAM>(i));
    for (const RECEIVED& received : arReceived)
        EXPECT_EQ(received.idThread, std::this_thread::get_id());
}

TEST_F(NotifySinkImplMTTest, ThreadSinksShareOneDispatcherThatClosesWithTheLastSink)
{
    EXPECT_FALSE(CNUVNotifyThreadDispatcher::GetForCurrentThread());
    // Constructing a listener registers its sink with the current thread's dispatcher and creates
    // that dispatcher on first use; no Advise is needed for the sink count of 2.
    auto pFirst = std::make_unique<CListener>();
    auto pSecond = std::make_unique<CListener>();
    // The test keeps its own reference so it can still inspect the dispatcher after it has closed.
    auto ptrDispatcher = CNUVNotifyThreadDispatcher::GetForCurrentThread();
    ASSERT_TRUE(ptrDispatcher);
    EXPECT_EQ(ptrDispatcher->GetSinkCount(), 2);
    EXPECT_EQ(ptrDispatcher->GetOwnerThreadId(), std::this_thread::get_id());
    EXPECT_TRUE(pFirst->m_sink.IsMultiThread());

    pFirst.reset();
    EXPECT_FALSE(ptrDispatcher->IsClosed());
    // The last sink goes on another thread: the owner's next pump closes the dispatcher.
    CListener* pLast = pSecond.release();
    OnOtherThread([pLast] { delete pLast; });
    EXPECT_FALSE(ptrDispatcher->IsClosed());
    CNUVNotifyThreadDispatcher::PumpCurrentThread();
    EXPECT_TRUE(ptrDispatcher->IsClosed());
    EXPECT_FALSE(CNUVNotifyThreadDispatcher::GetForCurrentThread());

    // A new sink gets a new dispatcher.
    CListener again;
    // A closed dispatcher is not handed out again: the next sink on this thread gets a different
    // one.
    EXPECT_NE(CNUVNotifyThreadDispatcher::GetForCurrentThread(), ptrDispatcher);
}

TEST_F(NotifySinkImplMTTest, UnpostedEventFromAWorkerWaitsUntilTheOwnerHasHandledIt)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 4);
    auto ptrDispatcher = CNUVNotifyThreadDispatcher::GetForCurrentThread();

    // An unposted event from a worker is queued for the owner and the sender blocks until the
    // handler has run, so this thread must pump for SendEvent to return.
    auto sent = std::async(std::launch::async, [&] { return m_ptrConnection->SendEvent(4, 9, 0, 0); });
    ASSERT_TRUE(PumpUntil([&] { return listener.ReceivedCount() == 1; }));
    EXPECT_TRUE(sent.get());
    EXPECT_EQ(listener.Received()[0].idThread, std::this_thread::get_id());

    // Nobody pumps: the sender is still waiting when the owner looks.
    auto waiting = std::async(std::launch::async, [&] { return m_ptrConnection->SendEvent(4, 10, 0, 0); });
    // Waiting for the pending count makes sure the second send is already queued before its wait
    // is timed.
    while (ptrDispatcher->GetPendingCount() == 0)
        std::this_thread::yield();
    // 20 ms with nobody pumping: the sender must still be blocked.
    EXPECT_EQ(waiting.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_TRUE(waiting.get());
}

TEST_F(NotifySinkImplMTTest, UnadviseDiscardsQueuedEventsReleasesTheirPayloadsAndLetsBlockedSendersGo)
{
    CListener listener, other;
    const NUV_NOTIFY_COOKIE cookie = listener.Advise(m_ptrConnection.Get(), 2);
    other.Advise(m_ptrConnection.Get(), 5);
    auto ptrDispatcher = CNUVNotifyThreadDispatcher::GetForCurrentThread();

    OnOtherThread([&] {
        // The temporary smart pointer dies at the end of each statement, so the three queued
        // events hold the only references to their payloads.
        for (int i = 0; i < 3; i++)
            m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(NUVMakeShared<CPayload>(i).Get()), 0, c_dwAsync);
        m_ptrConnection->SendEvent(5, 0, 0, c_dwAsync);
    });
    EXPECT_EQ(CPayload::s_nAlive.load(), 3);   // held by the queued events only
    // This blocking send makes the fifth pending event: 3 payload events and this one for
    // listener, plus 1 for other.
    auto blocked = std::async(std::launch::async, [&] { return m_ptrConnection->SendEvent(2, 0, 0, 0); });
    while (ptrDispatcher->GetPendingCount() < 5)
        std::this_thread::yield();

    // Unadvise drops the four queued events of this advise, releasing the three payloads and
    // letting the blocked sender return FALSE; the event for other stays queued.
    EXPECT_TRUE(listener.m_sink.Unadvise(cookie));
    EXPECT_EQ(CPayload::s_nAlive.load(), 0);
    EXPECT_FALSE(blocked.get());
    EXPECT_EQ(ptrDispatcher->GetPendingCount(), 1);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(listener.ReceivedCount(), 0u);
    EXPECT_EQ(other.ReceivedCount(), 1u);
}

TEST_F(NotifySinkImplMTTest, ReplacePendingKeepsOnlyTheNewestEventOfAnAdviseAtTheEndOfTheQueue)
{
    CListener listener, other;
    for (DWORD dwEvent : {1u, 2u, 3u})
        listener.Advise(m_ptrConnection.Get(), dwEvent);
    other.Advise(m_ptrConnection.Get(), 2);
    // With nuvEventReplacePending, a newer event of the same advise drops the queued one, and the
    // newer event goes to the end of the queue.
    constexpr DWORD c_dwProgress = 0xA0000000 | nuvEventReplacePending;

    OnOtherThread([&] {
        m_ptrConnection->SendEvent(1, 0, 0, c_dwAsync);
        auto ptrOld = NUVMakeShared<CPayload>(1);
        m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(ptrOld.Get()), 0, c_dwProgress);
        auto ptrNew = NUVMakeShared<CPayload>(2);
        m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(ptrNew.Get()), 0, c_dwProgress);
        m_ptrConnection->SendEvent(3, 0, 0, c_dwAsync);
        // Reusing ptrNew moves listener's single code-2 event behind its code-3 event; other's
        // code-2 event is replaced the same way.
        m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(ptrNew.Get()), 0, c_dwProgress);
    });
    // The replaced events let their payload go at once; the newest is held once per listener.
    EXPECT_EQ(CPayload::s_nAlive.load(), 1);

    int nNewestSeen = 0;
    listener.m_fnHook = [&](DWORD dwEvent, WPARAM wParam, LPARAM) {
        if (dwEvent == 2)
            nNewestSeen = reinterpret_cast<CPayload*>(wParam)->m_nValue;
    };
    // 4 deliveries: listener gets 1, 3 and the newest 2, and other gets only its newest 2.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 4);
    EXPECT_EQ(Codes(listener.Received()), (std::vector<DWORD>{1, 3, 2}));
    EXPECT_EQ(Codes(other.Received()), (std::vector<DWORD>{2}));
    EXPECT_EQ(nNewestSeen, 2);
    EXPECT_EQ(CPayload::s_nAlive.load(), 0);
}

TEST_F(NotifySinkImplMTTest, PostThatCannotWakeTheThreadIsCountedAndReleasesItsPayload)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 2);
    auto ptrDispatcher = CNUVNotifyThreadDispatcher::GetForCurrentThread();
    // With the waker failing 1000 times the send gives up, returns FALSE and counts one failed
    // post.
    InstallFlakyWaker(1000);

    BOOL bTaken = TRUE;
    OnOtherThread([&] {
        auto ptrPayload = NUVMakeShared<CPayload>();
        bTaken = m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(ptrPayload.Get()), 0, 0xA0000000);
    });
    EXPECT_FALSE(bTaken);
    EXPECT_EQ(listener.m_sink.GetFailedPostCount(), 1);
    EXPECT_EQ(ptrDispatcher->GetPendingCount(), 0);
    // The refused event was not queued, and the payload it referenced was released along with it.
    EXPECT_EQ(CPayload::s_nAlive.load(), 0);
}

TEST_F(NotifySinkImplMTTest, RetriedPostGoesThroughOnceTheThreadCanBeWoken)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 3);
    // Two failures and then success: the sender retries until its third wake call goes through.
    CFlakyWaker* pFlaky = InstallFlakyWaker(2);

    BOOL bTaken = FALSE;
    OnOtherThread([&] { bTaken = m_ptrConnection->SendEvent(3, 5, 0, c_dwAsync); });
    EXPECT_TRUE(bTaken);
    // 3 calls = 2 failures + 1 success, and a retried post that finally gets through is not
    // counted as failed.
    EXPECT_EQ(pFlaky->m_nCalls.load(), 3);
    EXPECT_EQ(listener.m_sink.GetFailedPostCount(), 0);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(listener.Received()[0].wParam, 5u);
}

TEST_F(NotifySinkImplMTTest, RetryingSenderGivesUpWhenTheSinkLeaves)
{
    CListener listener;
    const NUV_NOTIFY_COOKIE cookie = listener.Advise(m_ptrConnection.Get(), 3);
    // The waker practically never succeeds, so the sender keeps retrying until something else ends
    // the send.
    CFlakyWaker* pFlaky = InstallFlakyWaker(1000000);

    auto retrying = std::async(std::launch::async, [&] {
        return m_ptrConnection->SendEvent(3, CNUVNotifyParam::Object(NUVMakeShared<CPayload>().Get()), 0, c_dwAsync);
    });
    // Two wake calls show the sender is already retrying before Unadvise is called.
    while (pFlaky->m_nCalls.load() < 2)
        std::this_thread::yield();
    listener.m_sink.Unadvise(cookie);
    // get returns only once the retrying send has ended after the sink left; its result is not
    // checked.
    retrying.get();
    EXPECT_EQ(listener.ReceivedCount(), 0u);
    // Nothing of the abandoned send is left to pump.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 0);
}

TEST_F(NotifySinkImplMTTest, OwnerThreadThatEndsWithEventsQueuedReleasesThemAndLaterPostsFail)
{
    // The listener outlives its thread, which never pumps.
    std::unique_ptr<CListener> pListener;
    OnOtherThread([&] {
        pListener = std::make_unique<CListener>();
        pListener->Advise(m_ptrConnection.Get(), 2);
        // The poster queues 50 events for a sink whose owner thread never pumps.
        std::thread poster([&] {
            for (int i = 0; i < 50; i++)
                m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(NUVMakeShared<CPayload>().Get()), 0, 0xA0000000);
        });
        poster.join();
        // Each queued event holds its payload until the owner thread ends.
        EXPECT_EQ(CPayload::s_nAlive.load(), 50);
    });
    // Once the owner thread has ended, its queue is gone and all 50 payloads are released, though
    // the listener itself still exists.
    EXPECT_EQ(CPayload::s_nAlive.load(), 0);

    // Posting to a sink whose owner thread is gone fails at once and counts one failed post.
    EXPECT_FALSE(m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(NUVMakeShared<CPayload>().Get()), 0, c_dwAsync));
    EXPECT_EQ(pListener->m_sink.GetFailedPostCount(), 1);
    // A sender that would wait for the gone thread does not wait.
    EXPECT_FALSE(m_ptrConnection->SendEvent(2, 0, 0, 0));
    // The listener is destroyed here on the main thread, not on the thread that created it.
    pListener.reset();
}

TEST_F(NotifySinkImplMTTest, SinkDestroyedOnItsThreadWithEventsQueuedLeavesNothingBehind)
{
    OnOtherThread([&] {
        auto pListener = std::make_unique<CListener>();
        pListener->Advise(m_ptrConnection.Get(), 2);
        OnOtherThread([&] {
            for (int i = 0; i < 20; i++)
                m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(NUVMakeShared<CPayload>().Get()), 0, c_dwAsync);
        });
        // Destroying the only sink on its own thread closes the dispatcher at once and releases
        // the 20 queued payloads; unlike the off-thread case, no further pump is needed.
        pListener.reset();
        EXPECT_EQ(CPayload::s_nAlive.load(), 0);
        EXPECT_FALSE(CNUVNotifyThreadDispatcher::GetForCurrentThread());
    });
    // Destroying the listener also removed its advise from the connection.
    EXPECT_EQ(m_ptrConnection->GetAdviseCount(), 0);
}

TEST_F(NotifySinkImplMTTest, HandlerMayUnadviseOrDestroyItsOwnSinkDuringThePump)
{
    CListener stays;
    auto pLeaves = std::make_unique<CListener>();
    auto pDies = std::make_unique<CListener>();
    stays.Advise(m_ptrConnection.Get(), 1);
    const NUV_NOTIFY_COOKIE cookieLeaves = pLeaves->Advise(m_ptrConnection.Get(), 1);
    pDies->Advise(m_ptrConnection.Get(), 1);
    // Hooks run inside the pump on the owner thread, so these unadvise or delete a sink while its
    // events are still being delivered.
    pLeaves->m_fnHook = [&](DWORD, WPARAM, LPARAM) { EXPECT_TRUE(pLeaves->m_sink.Unadvise(cookieLeaves)); };
    pDies->m_fnHook = [&](DWORD, WPARAM, LPARAM) { pDies.reset(); };

    OnOtherThread([&] {
        for (int i = 0; i < 3; i++)
            m_ptrConnection->SendEvent(1, i, 0, c_dwAsync);
    });
    // 3 events for 3 listeners would be 9 deliveries; it is 5 because leaves and dies each take
    // their first event and lose the other two: 3 + 1 + 1.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 5);
    EXPECT_EQ(stays.ReceivedCount(), 3u);
    EXPECT_EQ(pLeaves->ReceivedCount(), 1u);
    EXPECT_FALSE(pDies);
}

TEST_F(NotifySinkImplMTTest, NestedPumpInAHandlerKeepsTheQueueOrder)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 1);
    std::vector<WPARAM> arOrder;
    listener.m_fnHook = [&](DWORD, WPARAM wParam, LPARAM) {
        arOrder.push_back(wParam);
        // Only the first event starts a nested pump, which delivers 1 to 3; the outer pump then
        // finds nothing more, so each value appears once and in order.
        if (wParam == 0)
            CNUVNotifyThreadDispatcher::PumpCurrentThread();   // a modal loop inside the handler
    };
    OnOtherThread([&] {
        for (int i = 0; i < 4; i++)
            m_ptrConnection->SendEvent(1, i, 0, c_dwAsync);
    });
    CNUVNotifyThreadDispatcher::PumpCurrentThread();
    EXPECT_EQ(arOrder, (std::vector<WPARAM>{0, 1, 2, 3}));
}

TEST_F(NotifySinkImplMTTest, EventsPostedDuringAPumpWaitForTheNextOne)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 1);
    listener.m_fnHook = [&](DWORD, WPARAM wParam, LPARAM) {
        // Each handler posts the next event from the owner thread with nuvEventPost, which queues
        // it rather than calling the handler at once.
        if (wParam < 3)
            m_ptrConnection->SendEvent(1, wParam + 1, 0, nuvEventPost);
    };
    m_ptrConnection->SendEvent(1, 0, 0, nuvEventPost);
    // Each pump delivers only what was queued when it started, so the chain of four events takes
    // four pumps and the fifth finds none.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 1);
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), 0);
}

TEST_F(NotifySinkImplMTTest, UnadviseFromAnotherThreadWaitsForTheHandlerRunningOnTheOwnerThread)
{
    CListener listener;
    const NUV_NOTIFY_COOKIE cookie = listener.Advise(m_ptrConnection.Get(), 1);
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> bHandlerDone{false};
    std::future<bool> unadvised;
    listener.m_fnHook = [&](DWORD, WPARAM, LPARAM) {
        // Unadvise runs on another thread while this handler is still running on the owner thread.
        unadvised = std::async(std::launch::async, [&] {
            listener.m_sink.Unadvise(cookie);
            return bHandlerDone.load();
        });
        // Give a faulty Unadvise time to return while this handler still runs.
        EXPECT_EQ(unadvised.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
        bHandlerDone = true;
    };
    OnOtherThread([&] { m_ptrConnection->SendEvent(1, 0, 0, c_dwAsync); });
    CNUVNotifyThreadDispatcher::PumpCurrentThread();
    // TRUE means Unadvise returned only after the handler had set bHandlerDone.
    EXPECT_TRUE(unadvised.get());
}

// Law: several owner threads, each with listeners; several senders post to all of them while
// listeners leave at random moments from their own or another thread. Each listener sees each
// sender's events in order, each at most once, all of them while it stays advised, on its own
// thread only, and nothing after its Unadvise returned.
TEST_F(NotifySinkImplMTTest, ManySendersManyOwnersEachListenerSeesEachEventOnceInOrderAndNeverAfterUnadvise)
{
    // 3 owners with 4 listeners each; 3 senders of 1500 events give 4500 events to every staying
    // listener.
    constexpr int c_nOwners = 3;
    constexpr int c_nListenersPerOwner = 4;
    constexpr int c_nSenders = 3;
    constexpr int c_nEvents = 1500;

    // The atomics may be touched from a thread other than the owner; arLastSeen is touched only by
    // the hook.
    struct LISTENER
    {
        std::unique_ptr<CListener> pListener;
        NUV_NOTIFY_COOKIE cookie = 0;
        std::atomic<bool> bUnadvised{false};
        std::atomic<int> nLate{0};
        std::atomic<int> nWrongThread{0};
        std::atomic<int> nOutOfOrder{0};
        std::vector<int> arLastSeen = std::vector<int>(c_nSenders, -1);   // owner thread only
        BOOL bLeaves = FALSE;
    };
    std::vector<std::unique_ptr<LISTENER>> arListeners(c_nOwners * c_nListenersPerOwner);
    std::mt19937 rng(77);
    std::atomic<int> nReady{0};
    std::atomic<bool> bSendersDone{false};

    std::vector<std::thread> arOwners;
    for (int o = 0; o < c_nOwners; o++)
    {
        // Owner seeds come from the fixed main generator, so each owner's leave pump is the same
        // from run to run, though thread timing is not.
        const unsigned nSeed = rng();
        arOwners.emplace_back([&, o, nSeed] {
            std::mt19937 rngOwner(nSeed);
            for (int l = 0; l < c_nListenersPerOwner; l++)
            {
                auto pEntry = std::make_unique<LISTENER>();
                LISTENER* pRaw = pEntry.get();
                pEntry->pListener = std::make_unique<CListener>();
                // Odd-indexed listeners leave during the run; even ones stay and must receive
                // every event.
                pEntry->bLeaves = l % 2 == 1;
                const std::thread::id idOwner = std::this_thread::get_id();
                pEntry->pListener->m_fnHook = [pRaw, idOwner](DWORD, WPARAM wParam, LPARAM lParam) {
                    if (pRaw->bUnadvised.load())
                        pRaw->nLate++;
                    if (std::this_thread::get_id() != idOwner)
                        pRaw->nWrongThread++;
                    const int nSeq = static_cast<int>(lParam);
                    // Sequence numbers from one sender must strictly rise: a repeat or a step back
                    // counts as out of order.
                    if (nSeq <= pRaw->arLastSeen[wParam])
                        pRaw->nOutOfOrder++;
                    pRaw->arLastSeen[wParam] = nSeq;
                };
                // Listeners are created and advised on their owner thread, so their events are
                // delivered here.
                pEntry->cookie = pEntry->pListener->Advise(m_ptrConnection.Get(), 7);
                arListeners[o * c_nListenersPerOwner + l] = std::move(pEntry);
            }
            // Senders start only after every owner has advised, so staying listeners can be
            // required to see all events.
            nReady++;
            // Pump until the senders are done and everything has arrived; listeners that leave do
            // so at a random pump, every other one from a helper thread.
            int nPumps = 0;
            // The odd listeners leave at a pump between 1 and 20.
            const int nLeaveAt = static_cast<int>(rngOwner() % 20) + 1;
            // The loop also keeps pumping while the blocking sends wait, since each needs its
            // handlers to run before it returns.
            while (!bSendersDone.load() || CNUVNotifyThreadDispatcher::GetForCurrentThread()->GetPendingCount() > 0)
            {
                CNUVNotifyThreadDispatcher::WaitAndPumpCurrentThread(5);
                if (++nPumps != nLeaveAt)
                    continue;
                // l = 1 leaves from this thread because 1 % 4 == 1; l = 3 leaves from a helper
                // thread because 3 % 4 == 3.
                for (int l = 1; l < c_nListenersPerOwner; l += 2)
                {
                    LISTENER* pEntry = arListeners[o * c_nListenersPerOwner + l].get();
                    auto leave = [pEntry] {
                        pEntry->pListener->m_sink.Unadvise(pEntry->cookie);
                        // bUnadvised is set only after Unadvise returns, so any hook that sees it
                        // afterwards counts as late.
                        pEntry->bUnadvised = true;
                    };
                    if (l % 4 == 1)
                        leave();
                    else
                        std::thread(leave).join();
                }
            }
            // The thread ends with its listeners alive: they are destroyed on the main thread.
        });
    }
    while (nReady.load() < c_nOwners)
        std::this_thread::yield();

    std::vector<std::thread> arSenders;
    for (int s = 0; s < c_nSenders; s++)
    {
        arSenders.emplace_back([&, s] {
            // Every 50th event is sent with no flags and waits for its handlers: 30 of each
            // sender's 1500.
            for (int i = 0; i < c_nEvents; i++)
                m_ptrConnection->SendEvent(7, s, i, i % 50 == 0 ? 0u : c_dwAsync);   // some wait for their handlers
        });
    }
    for (auto& thread : arSenders)
        thread.join();
    // Set only after all senders have joined, so an owner that then sees an empty queue has
    // received everything.
    bSendersDone = true;
    for (auto& thread : arOwners)
        thread.join();

    for (size_t i = 0; i < arListeners.size(); i++)
    {
        SCOPED_TRACE(i);
        LISTENER& entry = *arListeners[i];
        EXPECT_EQ(entry.nLate.load(), 0);
        EXPECT_EQ(entry.nWrongThread.load(), 0);
        EXPECT_EQ(entry.nOutOfOrder.load(), 0);
        if (!entry.bLeaves)
        {
            // A staying listener gets each of the 3 × 1500 events exactly once.
            EXPECT_EQ(entry.pListener->ReceivedCount(), static_cast<size_t>(c_nSenders * c_nEvents));
        }
    }
    // Listeners are destroyed on the main thread after their owner threads have ended.
    for (auto& pEntry : arListeners)
        pEntry->pListener.reset();
    EXPECT_EQ(m_ptrConnection->GetAdviseCount(), 0);
}
