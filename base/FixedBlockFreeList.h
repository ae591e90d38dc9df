#pragma once

#include "base/FLock.h"
#include "base/FreeList.h"

namespace Korvalune {

/// Blocks of one size, of which up to `maxFree` are kept for reuse. May be used from any thread; throws
/// `std::bad_alloc` without memory.
class FixedBlockFreeList {
public:
    FixedBlockFreeList(uint32 maxFree, uint32 blockSize);
    /// Blocks that were not given back stay allocated.
    ~FixedBlockFreeList();

    void* allocate();
    /// Ignores null.
    void free(void* block);

private:
    const uint32 maxFree;
    const uint32 blockSize;
    uint32 freeCount = 0;
    FreeList freeBlocks;
    FLock lock;
};

} // namespace Korvalune
