/*
 * Offers Semaphore through Mach calls and turns its answers into result codes. The three waits
 * share waitOn, which differs for them only in the deadline and the semaphore to signal.
 */
#include "platform/system/MachSemaphore.h"

#include "platform/foundation/Guarded.h"
#include "platform/system/Semaphore.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

struct MachSemaphore final : Semaphore {
    using Semaphore::Semaphore;
};

namespace {

kern_return_t waitOn(semaphore_t semaphore, Semaphore::Deadline deadline, semaphore_t toSignal = nullptr) {
    if (!semaphore)
        return KERN_INVALID_ARGUMENT;
    // False can only mean that the deadline passed, so a wait without one succeeds.
    return semaphore->wait(deadline, toSignal) ? KERN_SUCCESS : KERN_OPERATION_TIMED_OUT;
}

} // namespace

semaphore_t semaphore_create(int32_t count) {
    return count < 0 ? nullptr : guarded([&] { return new MachSemaphore(count); });
}

kern_return_t semaphore_signal(semaphore_t semaphore) {
    if (!semaphore)
        return KERN_INVALID_ARGUMENT;
    semaphore->signal();
    return KERN_SUCCESS;
}

kern_return_t semaphore_signal_all(semaphore_t semaphore) {
    if (!semaphore)
        return KERN_INVALID_ARGUMENT;
    semaphore->signalAll();
    return KERN_SUCCESS;
}

kern_return_t semaphore_wait(semaphore_t semaphore) {
    return waitOn(semaphore, std::nullopt);
}

kern_return_t semaphore_timedwait(semaphore_t semaphore, uint32_t milliseconds) {
    // The deadline is fixed on entry. With 0 milliseconds the call takes a count if there is one
    // and otherwise times out.
    return waitOn(semaphore, std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds));
}

kern_return_t semaphore_wait_signal(semaphore_t toWaitOn, semaphore_t toSignal) {
    // Null must be caught here, because waitOn takes it to mean that nothing is to be signalled.
    return toSignal ? waitOn(toWaitOn, std::nullopt, toSignal) : KERN_INVALID_ARGUMENT;
}
