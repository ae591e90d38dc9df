#include "base/FObjectBlockPool.h"

namespace Korvalune {

class FObjectBlock {
public:
    explicit FObjectBlock(size_t objectSize)
        : objectSize(objectSize), storage(std::make_unique_for_overwrite<uint8[]>(objectSize * kSlots)) {}

    bool isFull() const { return freeCount == 0 && nextUnused == kSlots; }

    void* allocate() { return storage.get() + objectSize * (freeCount > 0 ? freeStack[--freeCount] : nextUnused++); }

    /// False when the object is not of this block.
    bool free(const void* object) {
        const size_t slot =
            (reinterpret_cast<uintptr_t>(object) - reinterpret_cast<uintptr_t>(storage.get())) / objectSize;
        if (slot >= nextUnused || freeCount == nextUnused)
            return false;
        freeStack[freeCount++] = static_cast<uint16>(slot);
        return true;
    }

private:
    static constexpr uint16 kSlots = 65535;

    const size_t objectSize;
    const std::unique_ptr<uint8[]> storage;
    uint16 freeStack[kSlots];
    uint16 freeCount = 0;
    uint16 nextUnused = 0;
};

FObjectBlockPool::FObjectBlockPool(uint32 objectSize) : objectSize(std::max(objectSize, 1u)) {
    addBlock();
}

FObjectBlockPool::~FObjectBlockPool() {
    for (FObjectBlock* block : blocks)
        delete block;
}

void* FObjectBlockPool::allocate() {
    const std::lock_guard guard(*this);
    for (FObjectBlock* block : blocks) {
        if (!block->isFull())
            return block->allocate();
    }
    return addBlock().allocate();
}

void FObjectBlockPool::free(void* object) {
    const std::lock_guard guard(*this);
    for (FObjectBlock* block : blocks) {
        if (block->free(object))
            return;
    }
}

FObjectBlock& FObjectBlockPool::addBlock() {
    auto block = std::make_unique<FObjectBlock>(objectSize);
    blocks.add(block.get());
    return *block.release();
}

} // namespace Korvalune
