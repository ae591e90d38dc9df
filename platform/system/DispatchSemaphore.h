#pragma once

#include "platform/foundation/IPtr.h"

#include <cstdint>

// A semaphore from `dispatch_semaphore_create` is the caller's; it may be signalled and waited on from any thread.

/// Nanoseconds on the monotonic clock.
using dispatch_time_t = uint64_t;

constexpr dispatch_time_t DISPATCH_TIME_NOW = 0;
constexpr dispatch_time_t DISPATCH_TIME_FOREVER = UINT64_MAX;
constexpr int64_t NSEC_PER_MSEC = 1'000'000;

/// A time beyond the clock's range is `DISPATCH_TIME_FOREVER`.
KORVALUNE_C_API dispatch_time_t dispatch_time(dispatch_time_t when, int64_t nanosecondsLater);

KORVALUNE_OPAQUE_HANDLE(DispatchSemaphore);
using dispatch_semaphore_t = DispatchSemaphore*;

/// A new reference; null for a negative count.
KORVALUNE_C_API dispatch_semaphore_t dispatch_semaphore_create(long count);
/// 0 when it was signalled in time.
KORVALUNE_C_API long dispatch_semaphore_wait(dispatch_semaphore_t semaphore, dispatch_time_t deadline);
/// Not 0 when it woke a thread.
KORVALUNE_C_API long dispatch_semaphore_signal(dispatch_semaphore_t semaphore);
