#pragma once

#include "platform/foundation/CFObject.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>

namespace Korvalune::Platform {

/// A counting semaphore that releases its waiters in the order of their arrival. A waiter keeps it alive, and may be
/// cancelled.
class Semaphore : public CFObject {
public:
    using Deadline = std::optional<std::chrono::steady_clock::time_point>;

    explicit Semaphore(int64_t count) : count(count) {}

    /// False when the deadline passed. `toSignal` is signalled once this thread counts as a waiter.
    bool wait(Deadline deadline, Semaphore* toSignal = nullptr);
    /// True when it woke a waiter; otherwise the count has risen.
    bool signal();
    /// Wakes every waiter and leaves the count alone.
    void signalAll();

private:
    class Waiter;

    bool wakeFirst();

    std::mutex mutex;
    int64_t count;
    Waiter* firstWaiter = nullptr;
};

} // namespace Korvalune::Platform
