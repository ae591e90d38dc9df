#pragma once

#include "platform/foundation/IPtr.h"
#include "platform/system/KernReturn.h"

// Calls that answer an `int` answer 0 or an `errno` value.

/// A thread that waits to be resumed before it runs its entry. The last release detaches it, and ends it if it was
/// never resumed. Joined by one thread at a time.
KORVALUNE_OPAQUE_HANDLE(MachThread);
using thread_t = MachThread*;

/// The id of a thread, unique in the system while the thread lives.
using thread_id_t = uint64_t;

/// Stores a new reference. The thread calls `dispose`, if given, as the last thing it does with the argument,
/// whether the entry returned, was cancelled or never ran; after a failure the argument stays the caller's.
KORVALUNE_C_API int thread_create_suspended(thread_t* thread, void* (*entry)(void*), void (*dispose)(void*),
                                            void* argument);
KORVALUNE_C_API kern_return_t thread_resume(thread_t thread);
KORVALUNE_C_API int thread_join(thread_t thread);
KORVALUNE_C_API int thread_cancel(thread_t thread);

/// 0 for null and for a thread that has ended.
KORVALUNE_C_API thread_id_t thread_get_id(thread_t thread);
KORVALUNE_C_API thread_id_t mach_thread_self();

/// Names the calling thread with as much of the name as the system keeps.
KORVALUNE_C_API int thread_set_own_name(const char* name);

/// Under `SCHED_OTHER` the priority of an ordinary thread is 31, and each step down is one step of niceness.
struct thread_schedule_t {
    int policy;
    int priority;

    friend bool operator==(const thread_schedule_t&, const thread_schedule_t&) = default;
};

KORVALUNE_C_API int thread_get_schedule(thread_id_t thread, thread_schedule_t* schedule);
/// Raising a priority, and a real-time policy, need privileges.
KORVALUNE_C_API int thread_set_schedule(thread_id_t thread, thread_schedule_t schedule);

/// Threads with the same tag share a processor, and different tags are spread over the processors. Tag 0 is none.
KORVALUNE_C_API kern_return_t thread_set_affinity_tag(thread_id_t thread, uint32_t tag);

/// Gives the process at least the priority of an ordinary application.
KORVALUNE_C_API kern_return_t task_set_foreground_role();
