#pragma once

#include "base/FUnknownImpl.h"

namespace Korvalune {

/// The system reader/writer locks that one thread holds, which do not nest by themselves. The operations work on
/// the calling thread's record; a negative answer is a `PanicCode` that the panic handler has seen.
class RWLockRecursion : public Implements<Directly<FUnknown>> {
public:
    enum class Mode : uint32 { read = 1, write = 2 };

    ~RWLockRecursion() override;

    /// Makes the key under which the records live, so that it outlasts a lock with static storage.
    static void prepare();
    /// Answers the new depth; at 1 the caller takes the system lock.
    static int32 enter(const void* lock, Mode mode);
    /// Answers the new depth; at 0 the caller releases the system lock.
    static int32 leave(const void* lock, Mode mode);
    static bool isReading(const void* lock);

private:
    static constexpr size_t kMaxLocks = 16;

    struct Entry {
        const void* lock = nullptr;
        int32 depth = 0;
        Mode mode = Mode::read;
    };

    static RWLockRecursion* current();
    static RWLockRecursion* currentOrNew();
    Entry* find(const void* lock);

    std::array<Entry, kMaxLocks> entries;
    size_t used = 0;
};

} // namespace Korvalune
