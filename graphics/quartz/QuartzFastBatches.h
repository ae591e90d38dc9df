#pragma once

#include "base/FBlockAllocator.h"
#include "graphics/IFastBatches.h"

#include <vector>

namespace Korvalune::Graphics {

class FastBatchMemory;

/// A device's fast line and rectangle batches and the pool that holds their items. A batch that outlives the pool
/// moves into memory of its own.
class FastBatchPool {
public:
    FastBatchPool() = default;
    FastBatchPool(const FastBatchPool&) = delete;
    FastBatchPool& operator=(const FastBatchPool&) = delete;
    ~FastBatchPool();

    /// A negative capacity asks for the default; one that cannot be had gives a batch that is always full.
    IPtr<IFastLines> createLines(int32 capacity);
    IPtr<IFastRects> createRects(int32 capacity);

private:
    friend class FastBatchMemory;

    static constexpr uint32 kBlockSize = 8192;

    FBlockAllocator allocator{kBlockSize};
    std::vector<FastBatchMemory*> batches;
};

} // namespace Korvalune::Graphics
