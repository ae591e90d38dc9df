#pragma once

#include "base/FLock.h"
#include "base/TArray.h"

namespace Korvalune {

class FObjectBlock;

/// Slots of one size, in blocks of 65535 that are kept until the pool dies. May be used from any thread; throws
/// `std::bad_alloc` without memory.
class FObjectBlockPool : public FLock {
public:
    explicit FObjectBlockPool(uint32 objectSize);
    ~FObjectBlockPool() override;

    void* allocate();
    /// Ignores an address that is not of this pool.
    void free(void* object);

private:
    FObjectBlock& addBlock();

    const uint32 objectSize;
    TArray<FObjectBlock*> blocks;
};

} // namespace Korvalune
