#pragma once

#include "base/NonCopyable.h"

namespace Korvalune {

/// Marks the calling thread for as long as it lives. Scopes nest; each ends on the thread that began it.
class ThreadScope : Core::NonCopyable {
public:
    ThreadScope();
    ~ThreadScope();

    /// Whether the calling thread is inside a scope.
    static bool isActive();
};

} // namespace Korvalune
