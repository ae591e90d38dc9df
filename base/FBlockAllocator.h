#pragma once

#include "base/FLock.h"
#include "base/TArray.h"

namespace Korvalune {

/// Takes allocations of any size out of blocks that it keeps until it dies. May be used from any thread.
class FBlockAllocator : Core::NonCopyable {
public:
    /// A sequence of chunks, each a header and its payload, followed by zeros.
    struct Block {
        uint32 size = 0;
        uint8* data = nullptr;

        friend bool operator==(const Block&, const Block&) = default;
    };

    static constexpr uint32 kHeaderSize = 12;

    explicit FBlockAllocator(uint32 blockSize) : blockSize(blockSize) {}
    ~FBlockAllocator();

    /// Payloads are packed, so they have no alignment. Null for size 0 and for a size that no block can hold;
    /// throws `std::bad_alloc` without memory.
    void* allocate(uint32 size);
    /// Ignores null.
    void free(void* payload);

    const TArray<Block>& getBlocks() const { return blocks; }

private:
    uint8* addBlockFor(uint32 size);

    TArray<Block> blocks;
    uint32 blockSize;
    FLock lock;
};

} // namespace Korvalune
