/*
 * Hands out pieces of large GPU buffers by moving an offset forward in the newest one. Chunks pass
 * from heap to heap through a global pool: keepSpareChunks opens a list for a back buffer, heaps
 * made afterwards take from it and refill it when they end, and dropSpareChunks discards it. One
 * mutex guards the pool.
 */
#include "graphics/metal/MetalMemoryTextureHeapBuffer.h"

#include "platform/foundation/Guarded.h"

#include <map>
#include <mutex>

namespace Korvalune::Graphics::Metal {

namespace {

struct ChunkPool {
    std::mutex mutex;
    std::map<const IMetalBackBufferTexture*, std::shared_ptr<MetalMemoryTextureHeapBuffer::Chunks>> spares;
};

/// Never destroyed, since back buffers may outlive it; it holds no memory once they are gone.
ChunkPool& pool() {
    static union Storage {
        Storage() : pool{} {}
        ~Storage() {}
        ChunkPool pool;
    } storage;
    return storage.pool;
}

} // namespace

void MetalMemoryTextureHeapBuffer::keepSpareChunks(const IMetalBackBufferTexture* backBuffer) {
    const std::lock_guard lock{pool().mutex};
    pool().spares[backBuffer] = std::make_shared<Chunks>();
}

void MetalMemoryTextureHeapBuffer::dropSpareChunks(const IMetalBackBufferTexture* backBuffer) {
    const std::lock_guard lock{pool().mutex};
    pool().spares.erase(backBuffer);
}

MetalMemoryTextureHeapBuffer::MetalMemoryTextureHeapBuffer(MTLDevice& device, const IMetalBackBufferTexture* backBuffer,
                                                           size_t chunkSize)
    : device(share(&device)), chunkSize(chunkSize) {
    const std::lock_guard lock{pool().mutex};
    // For a back buffer without a list the weak pointer stays empty, and the heap then neither
    // finds nor leaves spares.
    if (const auto found = pool().spares.find(backBuffer); found != pool().spares.end())
        spareChunks = found->second;
}

MetalMemoryTextureHeapBuffer::~MetalMemoryTextureHeapBuffer() {
    const std::lock_guard lock{pool().mutex};
    // The insertion may run out of memory, and a destructor must not throw.
    if (const auto spares = spareChunks.lock())
        guarded([&] { spares->insert(spares->end(), chunks.begin(), chunks.end()); });
}

bool MetalMemoryTextureHeapBuffer::allocateChunk(size_t atLeast) {
    IPtr<MTLBuffer> chunk;
    {
        const std::lock_guard lock{pool().mutex};
        if (const auto spares = spareChunks.lock()) {
            // A spare may come from a heap with another chunk size, so its length is checked.
            const auto fitting =
                std::ranges::find_if(*spares, [&](const auto& spare) { return spare->length() >= atLeast; });
            if (fitting != spares->end()) {
                chunk = *fitting;
                spares->erase(fitting);
            }
        }
    }
    if (!chunk && chunkSize >= atLeast)
        chunk = device->newBufferWithLength(chunkSize, MTLResourceStorageModeManaged);
    if (!chunk)
        return false;
    chunks.push_back(std::move(chunk));
    // The rest of the previous chunk is given up, but the chunk stays listed for the destructor to
    // hand on.
    offset = 0;
    return true;
}

std::optional<MetalMemoryTextureHeapBuffer::Piece> MetalMemoryTextureHeapBuffer::take(size_t size) {
    // With chunks of 1000 bytes and offset 600, a piece of 300 starts at 600; a next one of 200
    // would reach 1100, so it starts a new chunk. Offsets are plain sums of sizes, so any
    // alignment must be part of the sizes passed.
    if ((chunks.empty() || offset + size >= chunks.back()->length()) && !allocateChunk(size))
        return std::nullopt;
    return Piece{chunks.back(), std::exchange(offset, offset + size)};
}

} // namespace Korvalune::Graphics::Metal
