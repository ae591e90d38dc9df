#pragma once

#include "base/FUnknown.h"
#include "base/NonCopyable.h"

#include <pthread.h>

#include <memory>

namespace Korvalune::Base::Thread {

/// One object for each thread, held with a reference until it is replaced or its thread ends. Values that are still
/// set when the key is destroyed are not released.
class FThreadKey : Core::NonCopyable {
public:
    /// Null when the system has no key left.
    static std::unique_ptr<FThreadKey> create();
    ~FThreadKey();

    bool set(FUnknown* value);
    FUnknown* get() const;

private:
    explicit FThreadKey(pthread_key_t key) : key(key) {}

    const pthread_key_t key;
};

} // namespace Korvalune::Base::Thread
