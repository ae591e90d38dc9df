#include "base/FixedObjectPool.h"

namespace Korvalune {

FixedObjectPool::FixedObjectPool(uint32 objectsPerChunk, uint32 objectSize)
    : objectsPerChunk(std::max(objectsPerChunk, 1u)), objectSize(std::max(objectSize, FreeList::kMinPieceSize)) {}

FixedObjectPool::~FixedObjectPool() {
    for (uint8* chunk : chunks)
        delete[] chunk;
}

void* FixedObjectPool::allocate() {
    const std::lock_guard guard(lock);
    if (void* object = freeObjects.pop())
        return object;
    auto chunk = std::make_unique_for_overwrite<uint8[]>(objectsPerChunk * objectSize);
    chunks.add(chunk.get());
    // Backwards, so that the objects are handed out in the order of their addresses.
    for (size_t i = objectsPerChunk - 1; i > 0; --i)
        freeObjects.push(chunk.get() + i * objectSize);
    return chunk.release();
}

void FixedObjectPool::free(void* object) {
    const std::lock_guard guard(lock);
    if (object)
        freeObjects.push(object);
}

} // namespace Korvalune
