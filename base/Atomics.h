#pragma once

#include "base/Types.h"

#include <atomic>

// Sequentially consistent operations on plain variables. Sums wrap around.

namespace Korvalune {

/// Answers the old value.
inline int32 atomicFetchAdd(int32* value, int32 delta) {
    return std::atomic_ref(*value).fetch_add(delta);
}

/// Answers the new value.
inline int32 atomicAdd(int32* value, int32 delta) {
    return std::atomic_ref(*value) += delta;
}

/// Answers the old value.
inline int32 atomicIncrement(int32* value) {
    return atomicFetchAdd(value, 1);
}

/// Answers the old value.
inline int32 atomicDecrement(int32* value) {
    return atomicFetchAdd(value, -1);
}

inline bool atomicCompareAndSwap(int32* value, int32 expected, int32 desired) {
    return std::atomic_ref(*value).compare_exchange_strong(expected, desired);
}

inline bool atomicCompareAndSwapPointer(void** value, void* expected, void* desired) {
    return std::atomic_ref(*value).compare_exchange_strong(expected, desired);
}

} // namespace Korvalune
