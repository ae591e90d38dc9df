#pragma once

#include "base/Types.h"

#include <mutex>

namespace Korvalune {

class ILock {
public:
    virtual ~ILock() = default;

    virtual void lock() = 0;
    virtual void unlock() = 0;
    /// True when the lock was taken.
    virtual bool trylock() = 0;
};

/// A recursive mutex, held with `std::lock_guard`. The name only documents the call.
class FLock : public ILock {
public:
    FLock() = default;
    explicit FLock(const char8* /*name*/) {}

    void lock() final { mutex.lock(); }
    void unlock() final { mutex.unlock(); }
    bool trylock() final { return mutex.try_lock(); }

private:
    std::recursive_mutex mutex;
};

} // namespace Korvalune
