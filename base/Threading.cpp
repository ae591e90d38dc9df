/*
 * Provides semaphores, sleeping and threads on top of dispatch semaphores and platform thread
 * calls. `Thread::create` prepares a suspended thread, `start` resumes it and waits until it is
 * running, and `join` waits for its end. The object and its thread share a `Body`, so either may
 * be gone before the other.
 */
#include "base/Threading.h"

#include "platform/foundation/Guarded.h"

#include <algorithm>

namespace Korvalune::Threading {
namespace {

constexpr int kLowSchedulingPriority = 15;
constexpr int kNormalSchedulingPriority = 31;
constexpr int kHighSchedulingPriority = 35;

bool waitOn(DispatchSemaphore* semaphore, uint64 milliseconds) {
    // The deadline is in nanoseconds, so a time whose product would overflow an `int64`, roughly
    // 292 years, waits forever instead.
    const dispatch_time_t deadline =
        milliseconds > INT64_MAX / NSEC_PER_MSEC
            ? DISPATCH_TIME_FOREVER
            : dispatch_time(DISPATCH_TIME_NOW, static_cast<int64>(milliseconds) * NSEC_PER_MSEC);
    return dispatch_semaphore_wait(semaphore, deadline) == 0;
}

} // namespace

uint64 currentThreadId() {
    return mach_thread_self();
}

bool isCurrentThread(uint64 id) {
    return id == currentThreadId();
}

void sleep(uint64 milliseconds) {
    // Nobody else knows this semaphore, so the wait ends by its time-out.
    const auto neverSignalled = adopt(dispatch_semaphore_create(0));
    waitOn(neverSignalled.get(), milliseconds);
}

void Mutex::create(std::unique_ptr<IMutex>& mutex) {
    // Without memory the pointer becomes null; nothing is thrown.
    mutex.reset(new (std::nothrow) Mutex);
}

void Semaphore::create(std::unique_ptr<ISemaphore>& semaphore, int32 count) {
    // A dispatch semaphore cannot be created with a negative count, so such a count becomes 0.
    auto created = adopt(dispatch_semaphore_create(std::max(count, 0)));
    semaphore.reset(created ? new (std::nothrow) Semaphore(std::move(created)) : nullptr);
}

bool Semaphore::wait(uint64 milliseconds) {
    return waitOn(semaphore.get(), milliseconds);
}

void Semaphore::signal(int32 count) {
    // A woken thread may destroy this object before the last signal is given.
    const IPtr<DispatchSemaphore> kept = semaphore;
    for (; count > 0; --count)
        dispatch_semaphore_signal(kept.get());
}

/// What the thread needs, which it shares because it may outlive its object.
struct Thread::Body {
    using Shared = std::shared_ptr<Body>;

    static void* enter(void* shared) {
        Body& body = **static_cast<Shared*>(shared);
        thread_set_own_name(body.name.c_str());
        // Signalled before `run`, which may take any length of time, because `start` is waiting
        // for it.
        dispatch_semaphore_signal(body.started.get());
        body.runnable->run();
        return nullptr;
    }

    // Frees the thread's share; the `Body` itself goes with the last share.
    static void dispose(void* shared) { delete static_cast<Shared*>(shared); }

    const std::string name;
    const std::unique_ptr<IRunnable> runnable;
    const IPtr<DispatchSemaphore> started = adopt(dispatch_semaphore_create(0));
};

void Thread::create(std::unique_ptr<IThread>& thread, std::string name, std::unique_ptr<IRunnable> runnable) {
    thread = guarded([&]() -> std::unique_ptr<IThread> {
        std::unique_ptr<Thread> created(new Thread);
        created->body.reset(new Body{std::move(name), std::move(runnable)});
        // The share lives on the heap because the thread's entry takes a plain pointer. Until the
        // thread exists, the `unique_ptr` frees it on failure.
        auto shared = std::make_unique<Body::Shared>(created->body);
        thread_t handle = nullptr;
        // Without a runnable or a semaphore no thread is created and the caller gets null.
        if (!created->body->runnable || !created->body->started ||
            thread_create_suspended(&handle, Body::enter, Body::dispose, shared.get()) != 0)
            return nullptr;
        // The thread owns its share from here on and frees it when it ends.
        static_cast<void>(shared.release());
        created->thread = adopt(handle);
        return created;
    });
}

Thread::~Thread() {
    // Cancels only when the thread destroys its own object.
    if (isCurrentThread(thread_get_id(thread.get())))
        thread_cancel(thread.get());
}

void Thread::start() {
    // The body may destroy this object as soon as it runs.
    const IPtr<DispatchSemaphore> started = body->started;
    // If resuming fails, nobody signals `started`, and waiting would never end.
    if (thread_resume(thread.get()) == KERN_SUCCESS)
        waitOn(started.get(), kForever);
}

int32 Thread::join() {
    const int32 error = thread ? thread_join(thread.get()) : 0;
    // The handle is given up only after success, so a failed join can be repeated, while a further
    // one after success returns 0 at once.
    if (error == 0)
        thread.reset();
    return error;
}

int32 Thread::setPriority(int32 priority) {
    const thread_id_t id = thread_get_id(thread.get());
    thread_schedule_t schedule{};
    // The current schedule is read first, so low and normal change its priority alone; high
    // replaces the policy with round-robin as well. An unknown priority writes the schedule back
    // unchanged.
    if (const int error = thread_get_schedule(id, &schedule))
        return error;
    if (priority == kLowPriority)
        schedule.priority = kLowSchedulingPriority;
    else if (priority == kNormalPriority)
        schedule.priority = kNormalSchedulingPriority;
    else if (priority == kHighPriority)
        schedule = {SCHED_RR, kHighSchedulingPriority};
    return thread_set_schedule(id, schedule);
}

int32 Thread::setAffinity(uint32 tag) {
    // To the system, tag 0 means no affinity, so the tags are shifted by one and 0 becomes 1.
    return thread_set_affinity_tag(thread_get_id(thread.get()), tag + 1);
}

} // namespace Korvalune::Threading
