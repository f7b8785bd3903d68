/*
 * Checks the recursive lock, its scope guard and the thread base class, using real threads. Misuse
 * of a lock goes to a fault reporter, which FaultCounter swaps for one that counts into g_faults.
 * Where threads must meet, the tests use promises, joins and polling, so no result rests on a
 * sleep being long enough.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "platform/CriticalSection.h"
#include "platform/Thread.h"

using namespace platform;

namespace {
// Atomic because the report comes from whichever thread misuses the lock, while the test thread
// may be polling.
std::atomic<int> g_faults{0};
void CountFault(const char*) { ++g_faults; }

// Installs the counting reporter for one test and puts the previous one back at the end, also when
// an assertion leaves the test early.
struct FaultCounter {
    FaultCounter() : prev(SetLockFaultReporter(&CountFault)) { g_faults = 0; }
    ~FaultCounter() { SetLockFaultReporter(prev); }
    LockFaultReporter prev;
};
}  // namespace

TEST(CriticalSection, RecursiveLockCountsAndDestroyReleasesEveryLevel) {
    CCriticalSection cs;
    EXPECT_EQ(cs.Lock(), std::this_thread::get_id());
    cs.Lock();
    cs.Lock();
    EXPECT_EQ(cs.Count(), 3);
    EXPECT_TRUE(cs.IsOwnedByCurrentThread());
    // One Destroy drops all three levels; if any were left, the thread below would block for ever.
    cs.Destroy();
    EXPECT_EQ(cs.Count(), 0);
    EXPECT_FALSE(cs.IsOwnedByCurrentThread());
    // Another thread can take it now.
    std::thread([&] {
        cs.Lock();
        EXPECT_TRUE(cs.IsOwnedByCurrentThread());
        cs.Unlock();
    }).join();
}

TEST(CriticalSection, UnlockWhenFreeDoesNothingAndOnlyTheOwnerMayUnlock) {
    FaultCounter faults;
    CCriticalSection cs;
    // Unlocking a free lock is no fault, and the count stays at 0 instead of going negative.
    cs.Unlock();
    EXPECT_EQ(cs.Count(), 0);
    EXPECT_EQ(g_faults, 0);
    cs.Lock();
    std::thread([&] {
        EXPECT_FALSE(cs.IsOwnedByCurrentThread());
        cs.Unlock();  // not the owner: reported and ignored
    }).join();
    EXPECT_EQ(g_faults, 1);
    EXPECT_EQ(cs.Count(), 1);
    EXPECT_TRUE(cs.IsOwnedByCurrentThread());
    cs.Unlock();
    EXPECT_EQ(cs.Count(), 0);
}

TEST(CriticalSection, DestroyingALockAnotherThreadHoldsIsReportedAndWaits) {
    FaultCounter faults;
    auto cs = std::make_unique<CCriticalSection>();
    std::promise<void> locked;
    std::promise<void> release;
    std::thread holder([&] {
        cs->Lock();
        cs->Lock();
        locked.set_value();
        release.get_future().wait();
        cs->Unlock();
        cs->Unlock();
    });
    locked.get_future().wait();
    // Runs on its own thread because Destroy blocks until the holder lets go, and the holder waits
    // for the release given below.
    auto destroyed = std::async(std::launch::async, [&] { cs->Destroy(); });
    while (g_faults == 0) std::this_thread::yield();
    EXPECT_EQ(cs->Count(), 2);  // still held: the destroy waits
    release.set_value();
    destroyed.get();
    holder.join();
    EXPECT_EQ(cs->Count(), 0);
}

TEST(CriticalSection, ScopeGuardUnlocksAtEveryExit) {
    CCriticalSection cs;
    {
        ReleaseLockCount guard(cs);
        EXPECT_EQ(cs.Count(), 1);
    }
    EXPECT_EQ(cs.Count(), 0);
}

namespace {
class CountingThread final : public CThread {
public:
    // Stops the thread while turns and finished, which Run uses, still exist.
    ~CountingThread() override { Stop(); }
    std::atomic<int> turns{0};
    std::atomic<bool> finished{false};

protected:
    int Run() override {
        while (!WaitStop(1)) ++turns;
        finished = true;
        return 0;
    }
};
}  // namespace

TEST(Thread, StopWaitsForTheRunToEndAndIsHarmlessWhenNeverStarted) {
    CountingThread never;
    never.Stop();
    EXPECT_FALSE(never.HasStopEvent());

    CountingThread t;
    ASSERT_EQ(t.Start(), 0);
    EXPECT_TRUE(t.HasStopEvent());
    while (t.turns < 2) std::this_thread::yield();
    t.Stop();
    // Run sets this as its last act, so finding it true shows that Stop waited for the end.
    EXPECT_TRUE(t.finished);
    EXPECT_FALSE(t.IsRunning());
    EXPECT_FALSE(t.HasStopEvent());
    t.Stop();  // twice is fine
}
