/*
 * Runs the atomic functions, the nesting lock, the condition and both forms of the read-write lock
 * from several threads. Waiting is observed through futures: a helper starts the contender on
 * another thread, and a future that is not ready after a short time counts as blocked. The test
 * then releases the lock and calls get, which would hang if the contender were never woken.
 */
#include "base/Atomics.h"
#include "base/FRwLock.h"
#include "base/Panic.h"
#include "tests/support/Concurrently.h"

#include <gmock/gmock.h>

#include <barrier>
#include <deque>
#include <future>

namespace Korvalune {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

// The future must be kept while the thread is meant to wait: the destructor of a future from
// std::async blocks until the thread has ended.
auto onOtherThread(auto body) {
    return std::async(std::launch::async, body);
}

// A blocked thread costs the full 20 ms for each call. A thread that is merely slow looks the same
// as a blocked one.
bool isBlocked(const std::future<void>& future) {
    return future.wait_for(20ms) == std::future_status::timeout;
}

TEST(Atomics, AnswerOldAndNewValuesAndCountConcurrently) {
    int32 value = 5;
    // Braced elements are evaluated from left to right, so value runs 5, 7, 9, 10, 9. The plain
    // add answers the new value, the other three the old one.
    EXPECT_THAT(
        (std::array{atomicAdd(&value, 2), atomicFetchAdd(&value, 2), atomicIncrement(&value), atomicDecrement(&value)}),
        ElementsAre(7, 7, 9, 10));
    EXPECT_FALSE(atomicCompareAndSwap(&value, 8, 0));
    EXPECT_TRUE(atomicCompareAndSwap(&value, 9, 0));
    void* winner = nullptr;
    // One thread finds the null pointer and adds 100, the other three add 1 each: 103.
    concurrently(
        4, [&](int index) { atomicAdd(&value, atomicCompareAndSwapPointer(&winner, nullptr, &index) ? 100 : 1); });
    EXPECT_EQ(value, 103);
}

TEST(FLock, NestsButExcludesConcurrentThreads) {
    FLock lock("test");
    const auto otherGetsIt = [&] {
        return onOtherThread([&] { return lock.trylock() && (lock.unlock(), true); }).get();
    };
    lock.lock();
    EXPECT_TRUE(lock.trylock());
    lock.unlock();
    EXPECT_FALSE(otherGetsIt());
    lock.unlock();
    EXPECT_TRUE(otherGetsIt());
}

TEST(ThreadCondition, RemembersOneSignal) {
    ThreadCondition condition;
    condition.signal();
    // The second signal is not counted: the first wait uses up both, and the next one times out.
    condition.signal();
    EXPECT_TRUE(condition.wait(0));
    EXPECT_FALSE(condition.wait(10));
    condition.signalAll();
    condition.reset();
    EXPECT_FALSE(condition.wait(0));
}

TEST(ThreadCondition, ReleasesConcurrentWaiters) {
    ThreadCondition condition;
    std::vector<std::future<void>> waiters;
    for (int i = 0; i < 3; ++i) {
        waiters.push_back(onOtherThread([&] { condition.wait(); }));
        EXPECT_TRUE(isBlocked(waiters.back()));
    }
    // A thread that was slow to reach the condition needs a signal of its own.
    for (const auto& waiter : waiters) {
        while (isBlocked(waiter))
            condition.signalAll();
    }
}

class RwLockForms : public testing::TestWithParam<bool> {
protected:
    FRwLock lock{"test", GetParam()};
};

INSTANTIATE_TEST_SUITE_P(Concurrency, RwLockForms, testing::Bool());

TEST_P(RwLockForms, AWriterWaitsForAllReadersAndAReaderForAllNestedWrites) {
    lock.readLock();
    onOtherThread([&] { const FReadGuard guard(lock); }).get();
    auto writer = onOtherThread([&] { const FWriteGuard guard(lock); });
    EXPECT_TRUE(isBlocked(writer));
    lock.readUnlock();
    writer.get();

    lock.writeLock();
    // The writing thread may read and write again inside its own write lock. The reader gets in
    // after the last writeUnlock, not after the inner one.
    lock.readLock();
    lock.writeLock();
    auto reader = onOtherThread([&] { const FReadGuard guard(lock); });
    lock.writeUnlock();
    lock.readUnlock();
    EXPECT_TRUE(isBlocked(reader));
    lock.writeUnlock();
    reader.get();
}

TEST_P(RwLockForms, WakesEveryReaderAfterTheLastWrite) {
    constexpr int kThreads = 6;
    // The barrier starts the threads of each round together, so readers and writers really
    // compete.
    std::barrier round(kThreads);
    int first = 0, second = 0;
    concurrently(kThreads, [&](int index) {
        for (int i = 0; i < 500; ++i) {
            round.arrive_and_wait();
            if (index < 2) {
                const FWriteGuard guard(lock);
                ++first;
                // Yielding between the two increments gives a reader that got in wrongly a chance
                // to see them differ.
                std::this_thread::yield();
                ++second;
            } else {
                const FReadGuard guard(lock);
                EXPECT_EQ(first, second);
            }
        }
    });
    EXPECT_EQ(second, 1000);
}

TEST(FRwLock, TriesOnlyInTheSystemForm) {
    FRwLock conditionForm("test", false);
    EXPECT_FALSE(conditionForm.tryReadLock() || conditionForm.tryWriteLock());

    FRwLock lock("test", true);
    EXPECT_TRUE(lock.isValid() && lock.tryReadLock());
    // The answer counts the read lock that tryReadLock has already taken.
    EXPECT_EQ(lock.readLock(), 2);
    EXPECT_FALSE(lock.tryWriteLock());
    EXPECT_FALSE(onOtherThread([&] { return lock.tryWriteLock(); }).get());
    lock.readUnlock();
    lock.readUnlock();
    EXPECT_TRUE(lock.tryWriteLock());
    lock.writeUnlock();
}

TEST(FRwLock, ReportsMisuseToThePanicHandler) {
    // The handler is a plain function pointer, so its lambda cannot capture and needs a static
    // vector.
    static std::vector<int32> codes;
    codes.clear();
    setPanicHandler([](int32 code) { codes.push_back(code); });
    std::deque<FRwLock> locks;
    for (int i = 0; i < 17; ++i)
        locks.emplace_back("test", true);
    std::jthread([&] {
        locks[0].readUnlock();
        for (FRwLock& lock : locks)
            lock.readLock();
        // The unmatched unlock and the seventeen nested reads have reported -2 and -4 by now; this
        // attempt adds -3, and the unlocks below add -1 three times.
        EXPECT_EQ(locks[0].writeLock(), kPanicWriteWhileReading);
        locks[16].readUnlock();
        locks[14].readUnlock();
        locks[15].writeUnlock();
        for (int i = 13; i >= 0; --i)
            locks[i].readUnlock();
    }).join();
    setPanicHandler(nullptr);
    EXPECT_THAT(codes, ElementsAre(-2, -4, -3, -1, -1, -1));
    // Without a handler the same misuse ends the process, so it runs in the child process of a
    // death test.
    EXPECT_DEATH((locks[0].readLock(), locks[0].writeLock()), "Base Panic -3");
}

} // namespace
} // namespace Korvalune
