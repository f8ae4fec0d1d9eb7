/*
 * Tests CCriticalSection ownership across threads: recursive locking by the holder, unlocking by a
 * thread that does not hold it, CSingleLock scoping, and use through the standard lock wrappers
 * with a condition variable. LockedElsewhere probes from a second thread whether the section is
 * free.
 */
#include "framework/base/SyncObject.h"

#include <condition_variable>
#include <future>
#include <mutex>

#include <gtest/gtest.h>

#include "framework/base/CriticalSection.h"

namespace
{
// Tries the section from another thread with a short limit.
BOOL LockedElsewhere(CCriticalSection& cs)
{
    // Returns TRUE when another thread cannot lock within 20 ms. If it can, it unlocks again
    // before returning, so the section's state is unchanged.
    return std::async(std::launch::async, [&cs] {
               if (!cs.Lock(20))
                   return TRUE;
               cs.Unlock();
               return FALSE;
           }).get();
}
}

TEST(CriticalSectionTest, HolderMayLockAgainAndOthersWaitUntilEveryLockIsUndone)
{
    CCriticalSection cs;
    ASSERT_TRUE(cs.Lock());
    // The holder may lock again at once, even with a zero limit.
    ASSERT_TRUE(cs.Lock(0));
    EXPECT_TRUE(LockedElsewhere(cs));
    cs.Unlock();
    // One of the two locks is still held, so other threads still wait.
    EXPECT_TRUE(LockedElsewhere(cs));
    cs.Unlock();
    EXPECT_FALSE(LockedElsewhere(cs));
}

TEST(CriticalSectionTest, UnlockByAThreadThatDoesNotHoldItChangesNothing)
{
    CCriticalSection cs;
    // Unlock fails when nobody holds the section.
    EXPECT_FALSE(cs.Unlock());
    ASSERT_TRUE(cs.Lock());
    // Another thread's Unlock fails and leaves the holder's lock in place.
    EXPECT_FALSE(std::async(std::launch::async, [&cs] { return cs.Unlock(); }).get());
    EXPECT_TRUE(LockedElsewhere(cs));
    EXPECT_TRUE(cs.Unlock());
    EXPECT_FALSE(LockedElsewhere(cs));
}

TEST(SingleLockTest, UnlocksAtScopeEndOnlyWhatItLocked)
{
    CCriticalSection cs;
    {
        // TRUE takes the lock in the constructor. The destructor releases it at the end of the
        // scope.
        CSingleLock lock(&cs, TRUE);
        EXPECT_TRUE(lock.IsLocked());
        EXPECT_TRUE(LockedElsewhere(cs));
    }
    EXPECT_FALSE(LockedElsewhere(cs));

    {
        CSingleLock lock(&cs);
        EXPECT_FALSE(lock.IsLocked());
        // Nothing was locked yet, so there is nothing to unlock.
        EXPECT_FALSE(lock.Unlock());
        EXPECT_TRUE(lock.Lock());
        EXPECT_TRUE(lock.Lock());   // already held: no second lock to undo
        EXPECT_TRUE(lock.Unlock());
        EXPECT_FALSE(LockedElsewhere(cs));
    }

    // A lock with no object never locks, even when asked to.
    CSingleLock none(nullptr, TRUE);
    EXPECT_FALSE(none.IsLocked());
    EXPECT_FALSE(none.Lock());
}

TEST(CriticalSectionTest, WorksWithConditionVariablesThroughTheStandardSpelling)
{
    CCriticalSection cs;
    std::condition_variable_any cv;
    BOOL bReady = FALSE;
    auto future = std::async(std::launch::async, [&] {
        // std::lock_guard and std::unique_lock accept CSyncObject because it offers lock and
        // unlock.
        std::lock_guard<CSyncObject> lock(cs);
        bReady = TRUE;
        cv.notify_all();
    });
    {
        std::unique_lock<CSyncObject> lock(cs);
        // wait releases cs while it blocks, so the other thread can enter. The predicate also
        // covers a notify that came before the wait.
        cv.wait(lock, [&] { return bReady; });
        EXPECT_TRUE(bReady);
    }
    future.get();
}
