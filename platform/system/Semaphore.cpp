/*
 * Hands each signal straight to the longest waiting thread and raises the count only when none
 * waits, so a newcomer cannot overtake the queue.
 */
#include "platform/system/Semaphore.h"

namespace Korvalune::Platform {

/// A place in the queue, on the waiting thread's stack. Made and destroyed under the mutex.
class Semaphore::Waiter {
public:
    explicit Waiter(Semaphore& semaphore) : semaphore(semaphore) { linkTo(nullptr) = this; }

    ~Waiter() {
        // wakeFirst has already unlinked a woken waiter; one that timed out may stand anywhere in
        // the queue.
        if (!woken)
            linkTo(this) = next;
    }

    std::condition_variable condition;
    Waiter* next = nullptr;
    bool woken = false;

private:
    // Null finds the empty link at the end, for appending; a waiter finds the link that points to
    // it, for removal.
    Waiter*& linkTo(const Waiter* waiter) {
        Waiter** link = &semaphore.firstWaiter;
        while (*link != waiter)
            link = &(*link)->next;
        return *link;
    }

    Semaphore& semaphore;
};

bool Semaphore::wait(Deadline deadline, Semaphore* toSignal) {
    const auto keepAlive = share(this);
    std::unique_lock guard(mutex);
    // Declared after the guard, so it is destroyed while the mutex is still held.
    std::optional<Waiter> waiter;
    if (count > 0)
        --count;
    else
        waiter.emplace(*this);
    if (toSignal) {
        // `toSignal` may be this very semaphore. The waiter is already queued, so a signal that
        // arrives meanwhile sets `woken` and is not lost.
        guard.unlock();
        toSignal->signal();
        guard.lock();
    }
    if (!waiter)
        return true;
    const auto isWoken = [&] { return waiter->woken; };
    if (deadline)
        return waiter->condition.wait_until(guard, *deadline, isWoken);
    waiter->condition.wait(guard, isWoken);
    return true;
}

bool Semaphore::signal() {
    const std::lock_guard guard(mutex);
    if (wakeFirst())
        return true;
    ++count;
    return false;
}

void Semaphore::signalAll() {
    const std::lock_guard guard(mutex);
    while (firstWaiter)
        wakeFirst();
}

bool Semaphore::wakeFirst() {
    Waiter* waiter = firstWaiter;
    if (!waiter)
        return false;
    firstWaiter = waiter->next;
    waiter->woken = true;
    // Notified under the mutex, because the condition is on the waiter's stack and would be gone
    // once that thread returned.
    waiter->condition.notify_one();
    return true;
}

} // namespace Korvalune::Platform
