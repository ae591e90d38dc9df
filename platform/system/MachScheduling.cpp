/*
 * Reads and sets the scheduling of threads by their kernel ids. Ordinary priorities are translated
 * to niceness and back, and affinity tags to a single processor each.
 */
#include "platform/system/MachThread.h"

#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

namespace {

constexpr int kOrdinaryPriority = 31;

bool isRealTime(int policy) {
    return policy == SCHED_RR || policy == SCHED_FIFO;
}

/// The processors of the process, as they were before any thread got a tag.
const cpu_set_t& allowedProcessors() {
    // Read once and kept, because a tag on the main thread would narrow what the kernel answers
    // later. If the call fails the set stays empty, and tagging answers KERN_NOT_SUPPORTED.
    static const cpu_set_t allowed = [] {
        cpu_set_t set{};
        sched_getaffinity(getpid(), sizeof set, &set);
        return set;
    }();
    return allowed;
}

} // namespace

// To the kernel, id 0 means the calling thread; here it is a thread that has ended.

int thread_get_schedule(thread_id_t thread, thread_schedule_t* schedule) {
    if (thread == 0 || !schedule)
        return ESRCH;
    const auto id = static_cast<pid_t>(thread);
    sched_param parameters{};
    const int policy = sched_getscheduler(id);
    if (policy < 0 || sched_getparam(id, &parameters) != 0)
        return errno;
    *schedule = {policy,
                 isRealTime(policy) ? parameters.sched_priority : kOrdinaryPriority - getpriority(PRIO_PROCESS, id)};
    return 0;
}

int thread_set_schedule(thread_id_t thread, thread_schedule_t schedule) {
    if (thread == 0)
        return ESRCH;
    if (schedule.priority < 0)
        return EINVAL;
    const auto id = static_cast<pid_t>(thread);
    const bool realTime = isRealTime(schedule.policy);
    // The kernel accepts only 0 here for a policy that is not real-time; such a priority is set as
    // niceness below, so 26 becomes 31 - 26 = 5.
    const sched_param parameters{.sched_priority = realTime ? schedule.priority : 0};
    if (sched_setscheduler(id, schedule.policy, &parameters) != 0)
        return errno;
    return realTime || setpriority(PRIO_PROCESS, id, kOrdinaryPriority - schedule.priority) == 0 ? 0 : errno;
}

kern_return_t thread_set_affinity_tag(thread_id_t thread, uint32_t tag) {
    if (thread == 0)
        return KERN_INVALID_ARGUMENT;
    cpu_set_t processors = allowedProcessors();
    const int count = CPU_COUNT(&processors);
    if (count == 0)
        return KERN_NOT_SUPPORTED;
    if (tag != 0) {
        // With four processors, tags 1 and 5 both choose index 0.
        const uint32_t chosen = (tag - 1) % count;
        for (uint32_t processor = 0, index = 0; processor < CPU_SETSIZE; ++processor) {
            // The index counts allowed processors only: if 2, 3 and 6 are allowed, tag 2 chooses
            // index 1 and keeps processor 3.
            if (CPU_ISSET(processor, &processors) && index++ != chosen)
                CPU_CLR(processor, &processors);
        }
    }
    // Tag 0 arrives here with the whole set, which undoes an earlier tag.
    if (sched_setaffinity(static_cast<pid_t>(thread), sizeof processors, &processors) == 0)
        return KERN_SUCCESS;
    return errno == ENOSYS ? KERN_NOT_SUPPORTED : KERN_FAILURE;
}

kern_return_t task_set_foreground_role() {
    // A niceness already at or below 0 is left alone, so a favoured process loses nothing.
    const bool inForeground = getpriority(PRIO_PROCESS, getpid()) <= 0 || setpriority(PRIO_PROCESS, getpid(), 0) == 0;
    return inForeground ? KERN_SUCCESS : KERN_FAILURE;
}
