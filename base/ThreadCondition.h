#pragma once

#include "base/Types.h"

#include <condition_variable>
#include <mutex>

namespace Korvalune {

/// A condition that remembers a signal given while nobody waits: the next `wait` consumes it and returns at once.
class ThreadCondition {
public:
    static constexpr int32 kForever = -1;

    void signal();
    void signalAll();
    void wait() { wait(kForever); }
    /// False after a time-out.
    bool wait(int32 milliseconds);
    /// Forgets a remembered signal.
    void reset();

private:
    std::mutex mutex;
    std::condition_variable condition;
    uint32 signaled = 0;
    uint32 waiters = 0;
};

} // namespace Korvalune
