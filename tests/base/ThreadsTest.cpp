/*
 * Checks the threading classes with real threads: scopes, semaphores, mutexes, two kinds of thread
 * and per-thread keys. Runnable and Worker wrap a lambda, so that a test body can run on the new
 * thread and look at its own name, niceness and processors from there. Semaphores fix the order of
 * events where a test depends on it, and a join or a final signal comes before the test reads what
 * a thread wrote.
 */
#include "base/FMachSemaphore.h"
#include "base/FObject.h"
#include "base/FThread.h"
#include "base/FThreadKey.h"
#include "base/ThreadScope.h"
#include "base/Threading.h"
#include "tests/support/Concurrently.h"

#include <gmock/gmock.h>
#include <sys/resource.h>

#include <functional>

namespace Korvalune {
namespace {

using namespace Base::Thread;
using namespace std::chrono_literals;

struct Runnable : Threading::IRunnable {
    explicit Runnable(std::function<void()> body) : body(std::move(body)) {}
    void run() override { body(); }

    std::function<void()> body;
};

struct Worker : FThread {
    Worker(const char8* name, std::function<void(Worker&)> body) : FThread(name), body(std::move(body)) {}

    uint32 run() override {
        // A copy, because the body may destroy the worker.
        const auto kept = body;
        // From here on no member may be touched, since the object can be gone when the call
        // returns.
        kept(*this);
        return 0;
    }

    std::function<void(Worker&)> body;
};

std::string ownName() {
    // Linux limits a thread name to 15 characters and a terminator.
    char name[16] = "";
    pthread_getname_np(pthread_self(), name, sizeof name);
    return name;
}

// Counts the processors the calling thread may run on, not those of the machine, so it drops to 1
// once the thread is bound to one.
int processorCount() {
    cpu_set_t set;
    sched_getaffinity(0, sizeof set, &set);
    return CPU_COUNT(&set);
}

/// The niceness that the lowest priority gives, where the tests do not run with more already.
int lowNiceness() {
    return std::max(16, getpriority(PRIO_PROCESS, 0));
}

TEST(ThreadScope, NestsAndCountsConcurrentThreadsApart) {
    {
        const ThreadScope outer;
        concurrently(3, [](int) {
            // The outer scope belongs to the thread that made it, so a new thread starts without
            // one.
            EXPECT_FALSE(ThreadScope::isActive());
            const ThreadScope own;
            EXPECT_TRUE(ThreadScope::isActive());
        });
        // This temporary ends at once. The outer scope must still count as active afterwards, so
        // ending a nested scope may not simply clear the state.
        ThreadScope{};
        EXPECT_TRUE(ThreadScope::isActive());
    }
    EXPECT_FALSE(ThreadScope::isActive());
}

TEST(Threading, SemaphoresCountAndWaitsTakeTheirTime) {
    std::unique_ptr<Threading::ISemaphore> semaphore;
    Threading::Semaphore::create(semaphore, 2);
    EXPECT_TRUE(semaphore->wait(0) && semaphore->wait(Threading::kForever));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(semaphore->wait(5));
    Threading::sleep(5);
    FThread::sleep(5);
    // The failed wait and the two sleeps take at least 5 ms each, which makes 15 ms together.
    EXPECT_GE(std::chrono::steady_clock::now() - start, 15ms);
    semaphore->signal(2);
    EXPECT_TRUE(semaphore->wait(0) && semaphore->wait(Threading::kForever - 1));
    EXPECT_FALSE(semaphore->wait(0));
}

TEST(Threading, MutexNestsAndExcludesConcurrentThreads) {
    std::unique_ptr<Threading::IMutex> mutex;
    Threading::Mutex::create(mutex);
    int count = 0;
    concurrently(4, [&](int) {
        for (int i = 0; i < 1000; ++i) {
            // The same thread locks twice, so a mutex that does not nest would block here forever.
            const std::lock_guard outer(*mutex), inner(*mutex);
            ++count;
        }
    });
    // The counter is a plain int, so increments that overlapped could be lost and leave it below 4
    // * 1000.
    EXPECT_EQ(count, 4000);
}

TEST(Threading, AThreadRunsConcurrentlyAsItWasSetUp) {
    const uint64 mainThread = Threading::currentThreadId();
    const int niceness = lowNiceness();
    bool ran = false;
    std::unique_ptr<Threading::IThread> thread;
    Threading::Thread::create(thread, "a name that is too long", std::make_unique<Runnable>([&] {
                                  EXPECT_FALSE(Threading::isCurrentThread(mainThread));
                                  EXPECT_EQ(ownName(), "a name that is ");
                                  EXPECT_EQ(getpriority(PRIO_PROCESS, 0), niceness);
                                  EXPECT_EQ(processorCount(), 1);
                                  ran = true;
                              }));
    thread->setPriority(Threading::IThread::kLowPriority);
    // The unknown priority 9 is accepted without an error but changes nothing: the body still
    // finds the niceness of the low priority set before.
    EXPECT_EQ(thread->setPriority(9), 0);
    EXPECT_EQ(thread->setAffinity(0), 0);
    EXPECT_FALSE(ran);
    thread->start();
    EXPECT_EQ(thread->join(), 0);
    EXPECT_TRUE(ran);
    EXPECT_EQ(thread->join(), 0);
    // A thread that has ended can be joined again, but its priority can no longer be set.
    EXPECT_NE(thread->setPriority(Threading::IThread::kHighPriority), 0);
}

TEST(Threading, ARunnableOutlivesTheConcurrentEndOfItsThreadObject) {
    for (const bool started : {false, true}) {
        FMachSemaphore proceed, deleted;
        bool ran = false;
        // A shared_ptr calls its deleter even for a null pointer, so the signal comes when the
        // last copy of the witness dies, which is when the runnable is deleted.
        std::shared_ptr<void> witness(nullptr, [&](void*) { deleted.signal(); });
        std::unique_ptr<Threading::IThread> thread;
        Threading::Thread::create(thread, "", std::make_unique<Runnable>([&, witness = std::move(witness)] {
                                      proceed.wait();
                                      ran = true;
                                  }));
        if (started)
            thread->start();
        // The started runnable is still waiting for proceed here. If the end of the thread object
        // waited for the runnable, this line would never return, because the signal comes after
        // it.
        thread.reset();
        proceed.signal();
        // Waiting for the deletion keeps the captured locals alive for as long as the runnable
        // uses them. A runnable that was never started is deleted without having run.
        deleted.wait();
        EXPECT_EQ(ran, started);
    }
}

TEST(FThread, RunsConcurrentlyEndsAndStartsAgain) {
    FMachSemaphore proceed;
    const int niceness = lowNiceness();
    int runs = 0;
    Worker worker("worker", [&](Worker& self) {
        proceed.wait();
        EXPECT_TRUE(self.isCurrentThread());
        EXPECT_EQ(ownName(), "worker");
        EXPECT_EQ(getpriority(PRIO_PROCESS, 0), niceness);
        const int processors = processorCount();
        for (const bool enabled : {true, false}) {
            // Enabled comes first, so that the second pass shows the binding being lifted: the
            // thread gets back the processor count it had before.
            self.selectAffinity(enabled, 3);
            EXPECT_TRUE(self.setAffinity());
            EXPECT_EQ(self.getAppliedAffinity(), enabled ? 3 : -1);
            EXPECT_EQ(processorCount(), enabled ? 1 : processors);
        }
        ++runs;
    });
    EXPECT_FALSE(worker.setPriority(9));
    ASSERT_EQ(worker.start(), 0);
    EXPECT_EQ(worker.getState(), FThread::kRunning);
    EXPECT_NE(worker.start(), 0);
    EXPECT_FALSE(worker.isCurrentThread());
    // One count for this run and one for the second start below. Until now the body was held,
    // which makes the checks for a running worker reliable.
    proceed.signal(2);
    // The state is polled instead of joining, so the second start also shows that a finished
    // worker can start again without a join.
    while (worker.getState() == FThread::kRunning)
        FThread::sleep(1);
    ASSERT_EQ(worker.start(), 0);
    EXPECT_TRUE(worker.join());
    EXPECT_EQ(worker.getState(), FThread::kNotRunning);
    EXPECT_EQ(runs, 2);
}

TEST(FThread, RunsWhetherOrNotItGetsARealTimePriority) {
    thread_schedule_t schedule{};
    Worker worker("", [&](Worker&) { thread_get_schedule(mach_thread_self(), &schedule); });
    worker.setPriority(3);
    ASSERT_EQ(worker.start(), 0);
    EXPECT_TRUE(worker.join());
    // Where the system refuses real-time scheduling, the thread keeps the ordinary policy and its
    // priority follows from the niceness: 31 - 0 = 31 for a niceness of 0.
    const thread_schedule_t granted{SCHED_RR, 35}, refused{SCHED_OTHER, 31 - getpriority(PRIO_PROCESS, 0)};
    EXPECT_THAT(schedule, testing::AnyOf(granted, refused));
}

TEST(FThread, EndsWhenItIsCancelled) {
    Worker worker("", [](Worker&) { FThread::sleep(-1); });
    ASSERT_EQ(worker.start(), 0);
    worker.cancel();
    // A cancelled worker still joins successfully and returns to the state it had before its
    // start.
    EXPECT_TRUE(worker.join());
    EXPECT_EQ(worker.getState(), FThread::kNotRunning);
}

TEST(FThread, MayDestroyItselfConcurrentlyAndTellsTheObserver) {
    struct Observer : IThreadObserver {
        void threadConstructed(FThreadBase* thread) override { constructed = thread; }

        void threadDestroyed(FThreadBase* thread) override {
            EXPECT_EQ(thread, constructed);
            destroyed.signal();
        }

        FThreadBase* constructed = nullptr;
        FMachSemaphore destroyed;
    } observer;
    FThread::setObserver(&observer);
    ASSERT_EQ((new Worker("", [](Worker& self) { delete &self; }))->start(), 0);
    // The worker deletes itself on its own thread, so this signal is the only sign that it is
    // gone. The observer is a local and must be unregistered before it goes out of scope.
    observer.destroyed.wait();
    FThread::setObserver(nullptr);
}

TEST(FMachSemaphore, ReleasesConcurrentWaitersInOrderOrAllAtOnce) {
    FMachSemaphore gate, waiting, passed;
    std::vector<int> order;
    std::vector<std::jthread> threads;
    for (int i = 0; i < 5; ++i) {
        threads.emplace_back([&, i] {
            gate.waitAndSignal(waiting);
            if (i < 3)
                order.push_back(i);
            passed.signal();
        });
        // Each thread has begun to wait on the gate before the next one is created, so the waiters
        // queue in the order 0 to 4.
        waiting.wait();
    }
    for (int i = 0; i < 3; ++i) {
        gate.signal();
        // Waiting for the released thread before the next signal also keeps the unguarded vector
        // to one writer at a time. Threads 3 and 4 are released together and therefore do not
        // write to it.
        EXPECT_TRUE(passed.wait(-1));
    }
    EXPECT_THAT(order, testing::ElementsAre(0, 1, 2));
    // Zero releases whoever waits at this moment and leaves no count behind, as the timed wait
    // below confirms.
    gate.signal(0);
    threads.clear();
    EXPECT_FALSE(gate.timedWait(0));

    FMachSemaphore invalid(-1);
    EXPECT_FALSE(invalid.isValid() || invalid.wait(-1));
}

TEST(FThreadKey, HoldsAReferenceForEachConcurrentThread) {
    const auto key = FThreadKey::create();
    const auto object = makeOwned<FObject>();
    concurrently(3, [&](int) {
        EXPECT_EQ(key->get(), nullptr);
        // The temporary owner is gone after this statement, so the reference held by the key alone
        // keeps the object alive. Setting the same object again must not drop that last reference.
        key->set(makeOwned<FObject>().get());
        key->set(key->get());
        EXPECT_TRUE(key->set(object.get()));
        EXPECT_EQ(key->get(), object.get());
    });
    // The threads have ended and given up their references: one owner plus this addRef makes 2.
    EXPECT_EQ(object->addRef(), 2u);
    object->release();
}

} // namespace
} // namespace Korvalune
