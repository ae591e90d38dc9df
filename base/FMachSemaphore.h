#pragma once

#include "base/NonCopyable.h"
#include "base/Types.h"
#include "platform/system/MachSemaphore.h"

namespace Korvalune::Base::Thread {

/// A counting semaphore that releases its waiters first in, first out. An invalid one never blocks.
class FMachSemaphore : Core::NonCopyable {
public:
    explicit FMachSemaphore(int32 initialValue = 0) : port(adopt(semaphore_create(initialValue))) {}

    bool isValid() const { return port != nullptr; }

    void wait() { semaphore_wait(port.get()); }
    /// True when it was signalled in time; 0 only polls.
    bool timedWait(uint32 milliseconds) { return semaphore_timedwait(port.get(), milliseconds) == KERN_SUCCESS; }
    /// A negative time has no limit.
    bool wait(int32 milliseconds) {
        return milliseconds >= 0 ? timedWait(milliseconds) : semaphore_wait(port.get()) == KERN_SUCCESS;
    }
    /// Signals the other and waits on this one, in one step.
    void waitAndSignal(FMachSemaphore& other) { semaphore_wait_signal(port.get(), other.port.get()); }

    /// A count below 1 is `signalAll`.
    void signal(int32 count = 1) {
        if (count < 1)
            return signalAll();
        // A woken thread may destroy this object before the last signal is given.
        for (const IPtr<MachSemaphore> kept = port; count > 0; --count)
            semaphore_signal(kept.get());
    }

    /// Releases the threads that wait now.
    void signalAll() { semaphore_signal_all(port.get()); }

private:
    const IPtr<MachSemaphore> port;
};

} // namespace Korvalune::Base::Thread
