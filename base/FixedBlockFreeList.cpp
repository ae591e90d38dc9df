#include "base/FixedBlockFreeList.h"

#include <algorithm>

namespace Korvalune {

FixedBlockFreeList::FixedBlockFreeList(uint32 maxFree, uint32 blockSize)
    : maxFree(maxFree), blockSize(std::max(blockSize, FreeList::kMinPieceSize)) {}

FixedBlockFreeList::~FixedBlockFreeList() {
    while (void* block = freeBlocks.pop())
        delete[] static_cast<uint8*>(block);
}

void* FixedBlockFreeList::allocate() {
    if (const std::lock_guard guard(lock); freeCount > 0) {
        --freeCount;
        return freeBlocks.pop();
    }
    return new uint8[blockSize];
}

void FixedBlockFreeList::free(void* block) {
    if (const std::lock_guard guard(lock); block && freeCount < maxFree) {
        ++freeCount;
        freeBlocks.push(block);
        return;
    }
    delete[] static_cast<uint8*>(block);
}

} // namespace Korvalune
