/*
 * Tests the hidden per-thread message window through which a multithreaded notification sink gets
 * events that other threads send. One window lives while a thread has sinks. Events posted by
 * workers are dispatched by the owner thread's message loop, in order for each sender, and a
 * waiting send is served by that loop. Unadvising drops queued events and releases their payloads,
 * and an owner thread that ends releases its queued events and its window. Each test gets a fresh
 * connection, and TearDown checks that no CPayload is alive and that the calling thread owns no
 * such window, so every test must release its listeners and payloads first.
 */
#include <windows.h>

#include "common/platform/win/NUVNotifySinkImplMTMsgWnd.h"

#include <future>
#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "common/NotifyTestSupport.h"
#include "support/win/MessageLoop.h"

using namespace notifytest;

namespace
{
// Events sent with this flag are posted and the sender goes on; tests that pass 0 instead expect
// SendEvent to wait until the event was handled.
constexpr DWORD c_dwAsync = NUV_EVENT_POST_ASYNC;

// Lets the message loop run a little: what is queued gets dispatched.
void DrainMessages()
{
    // The unsigned tick difference stays correct even if GetTickCount wraps around during the 50
    // ms.
    RunMessageLoopUntil([start = GetTickCount()] { return GetTickCount() - start > 50; });
}

// The hidden notification windows of the calling thread.
std::vector<HWND> ThreadMsgWindows()
{
    std::vector<HWND> arWnds;
    HWND hWnd = nullptr;
    // HWND_MESSAGE limits the search to message-only windows, and passing the previous result as
    // the child-after argument walks each window of the class in turn until nullptr.
    while ((hWnd = FindWindowExA(HWND_MESSAGE, hWnd, NUV_NOTIFY_MSGWND_CLASS, nullptr)) != nullptr)
    {
        // Only windows of the calling thread count, so windows owned by worker threads in other
        // tests are not counted here.
        if (GetWindowThreadProcessId(hWnd, nullptr) == GetCurrentThreadId())
            arWnds.push_back(hWnd);
    }
    return arWnds;
}

class NotifySinkImplMTMsgWndTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // s_nAlive counts live CPayload objects, so a nonzero count means some event still holds
        // its payload.
        EXPECT_EQ(CPayload::s_nAlive.load(), 0);
        EXPECT_TRUE(ThreadMsgWindows().empty());
    }
    // Created before each test body runs, so every test starts with its own connection.
    CNUVSmartPtrInternalT<CNUVNotifyConnectionMT> m_ptrConnection = NewConnectionMT();
};
}

TEST_F(NotifySinkImplMTMsgWndTest, ThreadHasOneHiddenWindowWhileItHasSinks)
{
    EXPECT_TRUE(ThreadMsgWindows().empty());
    // Two sinks on one thread must share a single window, as the size check below requires.
    auto pFirst = std::make_unique<CListener>();
    auto pSecond = std::make_unique<CListener>();
    const std::vector<HWND> arWnds = ThreadMsgWindows();
    ASSERT_EQ(arWnds.size(), 1u);
    char szText[64] = {};
    GetWindowTextA(arWnds[0], szText, sizeof(szText));
    EXPECT_STREQ(szText, "NUVNotificationSinkMT_MsgWnd");
    EXPECT_EQ(GetParent(arWnds[0]), nullptr);
    EXPECT_FALSE(IsWindowVisible(arWnds[0]));

    // Releasing one sink must not destroy the window the other still uses.
    pFirst.reset();
    EXPECT_EQ(ThreadMsgWindows().size(), 1u);
    pSecond.reset();
    // The last sink's destruction destroys the window, so the handle kept in arWnds no longer
    // names a window.
    EXPECT_TRUE(ThreadMsgWindows().empty());
    EXPECT_FALSE(IsWindow(arWnds[0]));
}

TEST_F(NotifySinkImplMTMsgWndTest, EventsFromWorkersArriveThroughTheMessageLoopOnTheOwnerThreadInOrder)
{
    constexpr int c_nSenders = 3;
    constexpr int c_nEvents = 300;
    CListener listener;
    // The id passed to Advise matches the first argument of SendEvent, so only events sent with id
    // 2 reach this listener.
    listener.Advise(m_ptrConnection.Get(), 2);
    std::vector<std::thread> arSenders;
    for (int s = 0; s < c_nSenders; s++)
    {
        // Each sender passes its index as wParam and a running count as lParam, so order can be
        // checked per sender.
        arSenders.emplace_back([&, s] {
            for (int i = 0; i < c_nEvents; i++)
                EXPECT_TRUE(m_ptrConnection->SendEvent(2, s, i, c_dwAsync));
        });
    }
    // Delivery needs this thread's messages to be pumped while the senders run; the threads are
    // joined only once all 900 events have arrived.
    EXPECT_TRUE(RunMessageLoopUntil([&] { return listener.ReceivedCount() == c_nSenders * c_nEvents; }));
    for (auto& thread : arSenders)
        thread.join();

    // arNext[s] is the lParam expected next from sender s: the senders may interleave, but each
    // one's 0 to 299 must arrive in order.
    std::vector<LPARAM> arNext(c_nSenders, 0);
    for (const RECEIVED& received : listener.Received())
    {
        EXPECT_EQ(received.idThread, std::this_thread::get_id());
        EXPECT_EQ(received.lParam, arNext[received.wParam]++);
    }
    // None of the 900 posts may have failed to reach the queue.
    EXPECT_EQ(listener.m_sink.GetFailedPostCount(), 0);
}

TEST_F(NotifySinkImplMTMsgWndTest, WorkerWaitingForItsEventIsServedByTheOwnersMessageLoop)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 1);
    // With flags 0 the send waits until the event is handled, so it must run on another thread
    // while this thread pumps; sent on this thread, it would wait for a loop that never runs.
    auto sent = std::async(std::launch::async, [&] { return m_ptrConnection->SendEvent(1, 5, 0, 0); });
    EXPECT_TRUE(RunMessageLoopUntil([&] { return listener.ReceivedCount() == 1; }));
    EXPECT_TRUE(sent.get());
    // The handler ran on the owner thread, not on the thread that sent the event.
    EXPECT_EQ(listener.Received()[0].idThread, std::this_thread::get_id());
}

TEST_F(NotifySinkImplMTMsgWndTest, UnadviseWhileEventsWaitInTheQueueDropsThem)
{
    CListener listener, other;
    const NUV_NOTIFY_COOKIE cookie = listener.Advise(m_ptrConnection.Get(), 2);
    // The id-3 event is sent after the five payload events, so its arrival shows the queue was
    // worked through.
    other.Advise(m_ptrConnection.Get(), 3);
    // The worker is joined before any pumping, so all six events are still waiting in the queue.
    std::thread([&] {
        for (int i = 0; i < 5; i++)
            m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(NUVMakeShared<CPayload>(i).Get()), 0, c_dwAsync);
        m_ptrConnection->SendEvent(3, 0, 0, c_dwAsync);
    }).join();
    // The five payloads are kept alive only by their waiting events.
    EXPECT_EQ(CPayload::s_nAlive.load(), 5);

    // Unadvising releases the waiting events at once, before any message is pumped.
    EXPECT_TRUE(listener.m_sink.Unadvise(cookie));
    EXPECT_EQ(CPayload::s_nAlive.load(), 0);
    EXPECT_TRUE(RunMessageLoopUntil([&] { return other.ReceivedCount() == 1; }));
    // Extra pumping gives any leftover message for the removed sink a chance to arrive, and none
    // may be delivered.
    DrainMessages();
    EXPECT_EQ(listener.ReceivedCount(), 0u);
}

TEST_F(NotifySinkImplMTMsgWndTest, AtMostOneWakeMessageWaitsWhileTheThreadPumpsByHand)
{
    CListener listener;
    listener.Advise(m_ptrConnection.Get(), 2);
    // A zero id would make the PeekMessageA filter below match every message, so it is ruled out
    // first.
    const UINT nMessage = CNUVNotifySinkImplMTMsgWnd::GetEventMessage();
    ASSERT_NE(nMessage, 0u);
    constexpr int c_nRounds = 12000;   // more than a thread's message queue may hold
    // All 12000 events are queued before any pumping, so they cannot each have their own wake
    // message without exceeding the queue.
    std::thread([&] {
        for (int i = 0; i < c_nRounds; i++)
            m_ptrConnection->SendEvent(2, i, 0, 0xA0000000);
    }).join();
    // PumpCurrentThread handles the waiting events without a message loop and returns how many it
    // handled, here every one.
    EXPECT_EQ(CNUVNotifyThreadDispatcher::PumpCurrentThread(), c_nRounds);
    // One send and one manual pump alternate, so each round may post a wake message for an event
    // that is then handled by hand.
    for (int i = 0; i < c_nRounds; i++)
    {
        m_ptrConnection->SendEvent(2, i, 0, nuvEventPost);
        CNUVNotifyThreadDispatcher::PumpCurrentThread();
    }
    // After 24000 sends none failed and every event was received.
    EXPECT_EQ(listener.m_sink.GetFailedPostCount(), 0);
    EXPECT_EQ(listener.ReceivedCount(), static_cast<size_t>(2 * c_nRounds));

    // Wake messages left by manual pumping must not pile up: at most one may remain.
    int nWakeMessages = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, nMessage, nMessage, PM_REMOVE))
        nWakeMessages++;
    EXPECT_LE(nWakeMessages, 1);
}

TEST_F(NotifySinkImplMTMsgWndTest, SinkOnAWorkerThreadIsServedByThatThreadsMessageLoop)
{
    std::promise<DWORD> ready;
    std::vector<RECEIVED> arReceived;
    std::thread owner([&] {
        MSG msg;
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);   // the thread's message queue exists from here
        {
            CListener listener;
            listener.Advise(m_ptrConnection.Get(), 1);
            // The thread id is handed over only after Advise, so sends cannot start before the
            // sink exists.
            ready.set_value(GetCurrentThreadId());
            // GetMessageA returns 0 on WM_QUIT, which ends the loop.
            while (GetMessageA(&msg, nullptr, 0, 0) > 0)
                DispatchMessageA(&msg);
            // The copy is taken while the listener still lives; the listener is destroyed when the
            // block ends, before the window check.
            arReceived = listener.Received();
        }
        // Destroying the thread's last sink took its window with it.
        EXPECT_TRUE(ThreadMsgWindows().empty());
    });
    const DWORD dwOwner = ready.get_future().get();
    for (int i = 0; i < 10; i++)
        EXPECT_TRUE(m_ptrConnection->SendEvent(1, i, 0, c_dwAsync));
    EXPECT_TRUE(m_ptrConnection->SendEvent(1, 10, 0, 0));   // waits: all of them were handled
    // WM_QUIT goes to the thread rather than a window, which works because the thread's queue was
    // created at its start.
    PostThreadMessageA(dwOwner, WM_QUIT, 0, 0);
    // The id is read before join, after which get_id returns the default id.
    const std::thread::id idOwner = owner.get_id();
    owner.join();

    ASSERT_EQ(arReceived.size(), 11u);
    for (size_t i = 0; i < arReceived.size(); i++)
    {
        // The waiting send of wParam 10 arrives after the ten posted ones, so each wParam equals
        // its index.
        EXPECT_EQ(arReceived[i].wParam, i);
        EXPECT_EQ(arReceived[i].idThread, idOwner);
    }
}

TEST_F(NotifySinkImplMTMsgWndTest, OwnerThreadEndingWithEventsQueuedReleasesThemAndItsWindow)
{
    std::unique_ptr<CListener> pListener;
    HWND hWnd = nullptr;
    // The owner thread creates the listener, but pListener outlives the thread.
    std::thread([&] {
        pListener = std::make_unique<CListener>();
        pListener->Advise(m_ptrConnection.Get(), 2);
        // at(0) throws if the thread has no window, failing the test.
        hWnd = ThreadMsgWindows().at(0);
        // A nested worker queues 20 payload events that the owner thread never pumps.
        std::thread([&] {
            for (int i = 0; i < 20; i++)
                m_ptrConnection->SendEvent(2, CNUVNotifyParam::Object(NUVMakeShared<CPayload>().Get()), 0, c_dwAsync);
        }).join();
        EXPECT_EQ(CPayload::s_nAlive.load(), 20);
    }).join();
    // The owner thread's end alone released the 20 queued payloads and destroyed its window,
    // though the sink object still exists.
    EXPECT_EQ(CPayload::s_nAlive.load(), 0);
    EXPECT_FALSE(IsWindow(hWnd));

    // With its owner thread gone, a post to the sink fails and is counted once.
    EXPECT_FALSE(m_ptrConnection->SendEvent(2, 0, 0, c_dwAsync));
    EXPECT_EQ(pListener->m_sink.GetFailedPostCount(), 1);
    // The listener is destroyed on the main thread, which never had a window for it, before
    // TearDown's checks run.
    pListener.reset();
}
