#pragma once

#include "base/FLock.h"
#include "base/FreeList.h"
#include "base/TArray.h"

namespace Korvalune {

/// Objects of one size, in chunks that are kept until the pool dies. May be used from any thread; throws
/// `std::bad_alloc` without memory.
class FixedObjectPool {
public:
    FixedObjectPool(uint32 objectsPerChunk, uint32 objectSize);
    ~FixedObjectPool();

    void* allocate();
    /// Ignores null.
    void free(void* object);

private:
    const size_t objectsPerChunk;
    const size_t objectSize;
    FreeList freeObjects;
    TArray<uint8*> chunks;
    FLock lock;
};

} // namespace Korvalune
