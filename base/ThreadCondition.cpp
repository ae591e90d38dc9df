/*
 * Counts pending signals under a mutex. Repeated calls of `signal` merge into one, while
 * `signalAll` leaves enough for all current waiters.
 */
#include "base/ThreadCondition.h"

namespace Korvalune {

void ThreadCondition::signal() {
    const std::lock_guard guard(mutex);
    signaled = 1;
    condition.notify_one();
}

void ThreadCondition::signalAll() {
    const std::lock_guard guard(mutex);
    signaled = waiters + 1;
    condition.notify_all();
}

bool ThreadCondition::wait(int32 milliseconds) {
    std::unique_lock guard(mutex);
    const auto isSignaled = [this] { return signaled > 0; };
    ++waiters;
    if (milliseconds == kForever)
        condition.wait(guard, isSignaled);
    else
        condition.wait_for(guard, std::chrono::milliseconds(milliseconds), isSignaled);
    --waiters;
    if (!isSignaled())
        return false;
    // With two waiters `signalAll` sets 3; the first leaves 2 and the last clears the rest.
    signaled = waiters == 0 ? 0 : signaled - 1;
    return true;
}

void ThreadCondition::reset() {
    const std::lock_guard guard(mutex);
    signaled = 0;
}

} // namespace Korvalune
