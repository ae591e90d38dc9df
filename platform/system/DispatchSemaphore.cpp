/*
 * Offers Semaphore through C calls whose deadlines are counts of nanoseconds on steady_clock.
 */
#include "platform/system/DispatchSemaphore.h"

#include "platform/foundation/Guarded.h"
#include "platform/system/Semaphore.h"

using namespace Korvalune;
using namespace Korvalune::Platform;
using std::chrono::nanoseconds;
using std::chrono::steady_clock;

struct DispatchSemaphore final : Semaphore {
    using Semaphore::Semaphore;
};

dispatch_time_t dispatch_time(dispatch_time_t when, int64_t nanosecondsLater) {
    if (when == DISPATCH_TIME_NOW)
        when = nanoseconds(steady_clock::now().time_since_epoch()).count();
    int64_t later = 0;
    // A start above INT64_MAX counts as forever, whatever is added to it.
    if (when > INT64_MAX || __builtin_add_overflow(when, nanosecondsLater, &later))
        return DISPATCH_TIME_FOREVER;
    // A sum below zero becomes 0, which as a deadline has already passed.
    return std::max<int64_t>(later, DISPATCH_TIME_NOW);
}

dispatch_semaphore_t dispatch_semaphore_create(long count) {
    return count < 0 ? nullptr : guarded([&] { return new DispatchSemaphore(count); });
}

long dispatch_semaphore_wait(dispatch_semaphore_t semaphore, dispatch_time_t deadline) {
    Semaphore::Deadline until;
    // Any later deadline leaves `until` empty, and the wait has no limit.
    if (deadline <= INT64_MAX)
        until.emplace(nanoseconds(deadline));
    // Null answers 1 at once, just like a timeout.
    return !semaphore || !semaphore->wait(until);
}

long dispatch_semaphore_signal(dispatch_semaphore_t semaphore) {
    return semaphore && semaphore->signal();
}
