#pragma once

#include "graphics/metal/MetalInterfaces.h"
#include "platform/gpu/MTLDevice.h"

#include <memory>
#include <optional>
#include <vector>

namespace Korvalune::Graphics::Metal {

/// Cuts small memory textures out of large buffers, one after the other. When the heap and its textures are gone, the
/// buffers wait for the next heap on the same back buffer. Used by the thread of its draw device.
class MetalMemoryTextureHeapBuffer {
public:
    struct Piece {
        IPtr<MTLBuffer> chunk;
        size_t offset;
    };

    /// A back buffer calls these at its start and its end, on any thread.
    static void keepSpareChunks(const IMetalBackBufferTexture* backBuffer);
    static void dropSpareChunks(const IMetalBackBufferTexture* backBuffer);

    MetalMemoryTextureHeapBuffer(MTLDevice& device, const IMetalBackBufferTexture* backBuffer, size_t chunkSize);
    MetalMemoryTextureHeapBuffer(const MetalMemoryTextureHeapBuffer&) = delete;
    MetalMemoryTextureHeapBuffer& operator=(const MetalMemoryTextureHeapBuffer&) = delete;
    ~MetalMemoryTextureHeapBuffer();

    /// Nothing when the size exceeds that of a new chunk.
    std::optional<Piece> take(size_t size);

    using Chunks = std::vector<IPtr<MTLBuffer>>;

private:
    bool allocateChunk(size_t atLeast);

    IPtr<MTLDevice> device;
    /// Expires with the back buffer, so that nothing is left for another one at the same address.
    std::weak_ptr<Chunks> spareChunks;
    size_t chunkSize;
    Chunks chunks;
    size_t offset = 0;
};

} // namespace Korvalune::Graphics::Metal
