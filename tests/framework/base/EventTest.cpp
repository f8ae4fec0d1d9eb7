/*
 * Tests CEvent in manual-reset and auto-reset modes, with waits that have no limit, a zero limit
 * or a short limit. Lock returns FALSE when its limit runs out. The threaded tests check that a
 * signal wakes a blocked waiter, and that each auto-reset signal is taken by exactly one of
 * several threads.
 */
#include "framework/base/Event.h"

#include <atomic>
#include <future>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

TEST(EventTest, ManualResetStaysSignalledUntilReset)
{
    // Manual reset and initially unsignalled, so waits with a limit run out until SetEvent is
    // called.
    CEvent event(/*bInitiallyOwn=*/FALSE, /*bManualReset=*/TRUE);
    EXPECT_FALSE(event.Lock(0));
    EXPECT_FALSE(event.Lock(10));
    event.SetEvent();
    EXPECT_TRUE(event.Lock(0));
    // A manual-reset event stays signalled through any number of successful waits until
    // ResetEvent.
    EXPECT_TRUE(event.Lock(0));
    EXPECT_TRUE(event.Lock());
    event.ResetEvent();
    EXPECT_FALSE(event.Lock(0));
}

TEST(EventTest, AutoResetSignalIsTakenByOneWait)
{
    // With the default mode the event is auto-reset, and it starts signalled here.
    CEvent event(/*bInitiallyOwn=*/TRUE);
    EXPECT_TRUE(event.Lock(0));
    // The first wait consumed the signal.
    EXPECT_FALSE(event.Lock(0));
    event.SetEvent();
    EXPECT_TRUE(event.Lock(10));
    EXPECT_FALSE(event.Lock(10));
}

TEST(EventTest, WaitEndsWhenAnotherThreadSignals)
{
    CEvent event(/*bInitiallyOwn=*/FALSE, /*bManualReset=*/TRUE);
    std::future<BOOL> waiter = std::async(std::launch::async, [&event] { return event.Lock(); });
    // The waiter is still blocked after 20 ms, which shows that Lock with no limit blocks instead
    // of returning.
    EXPECT_EQ(waiter.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    event.SetEvent();
    EXPECT_TRUE(waiter.get());
}

TEST(EventTest, EachAutoResetSignalWakesExactlyOneOfManyTakers)
{
    CEvent event;
    std::atomic<int> nTaken{0};
    std::atomic<bool> bStop{false};
    std::vector<std::thread> arThreads;
    for (int i = 0; i < 4; i++)
    {
        // Two threads wait with a limit, two test without waiting: a signal goes to one of them.
        arThreads.emplace_back([&, i] {
            while (!bStop.load())
            {
                if (event.Lock(i < 2 ? 5 : 0))
                    nTaken++;
            }
        });
    }
    // Each round waits until some thread has taken the signal before setting it again. Otherwise
    // two SetEvent calls could fold into the single signal an auto-reset event holds.
    for (int i = 0; i < 200; i++)
    {
        const int nBefore = nTaken.load();
        event.SetEvent();
        while (nTaken.load() == nBefore)
            std::this_thread::yield();
    }
    // After the last round no signal is left, so the threads only loop until they see bStop.
    bStop = true;
    for (std::thread& t : arThreads)
        t.join();
    // Exactly 200 means that no signal was taken twice and none was lost.
    EXPECT_EQ(nTaken.load(), 200);
}
