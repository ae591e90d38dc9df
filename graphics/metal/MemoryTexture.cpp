/*
 * Creates textures whose pixels the CPU writes straight into Metal buffer memory.
 * `createMemoryTexture` checks the description, passes YUV formats on to `createVideoTexture`, and
 * otherwise takes a piece of the shared heap or a buffer of its own and lays a texture over it.
 * The resulting object hands out the address in `lock` and reports the written bytes to Metal in
 * `unlock`.
 */
#include "graphics/metal/MemoryTexture.h"

#include "base/FUnknownImpl.h"
#include "graphics/metal/TextureFormats.h"
#include "graphics/metal/VideoTexture.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics::Metal {

namespace {

// Exclusive: 128 rows of 1024 bytes make exactly 131072 and get their own buffer, while 127 rows
// may come from the heap.
constexpr size_t kMaxHeapTextureSize = 131072;

/// BGRA pixels in a buffer of their own or in a piece of a heap.
class TextureImpl final : public Implements<Directly<IDrawDeviceTextureV2::ITexture, IMetalImage>> {
public:
    TextureImpl(IPtr<MTLTexture> texture, const TextureDescription& description,
                MetalMemoryTextureHeapBuffer::Piece memory, std::shared_ptr<MetalMemoryTextureHeapBuffer> heap)
        : heap(std::move(heap)), memory(std::move(memory)), texture(std::move(texture)), description(description) {}

    ResultCode lock(void** address, uint64* size) override {
        if (!address || !size)
            return resultInvalidArgument;
        // A second `lock` before `unlock` is refused and leaves the output arguments untouched.
        // The null check comes first so that a bad call does not set the flag.
        if (std::exchange(locked, true))
            return resultFalse;
        *address = static_cast<uint8*>(memory.chunk->contents()) + memory.offset;
        *size = byteCount();
        return resultOk;
    }

    ResultCode unlock() override {
        return guarded([&] {
            // Managed storage keeps separate CPU and GPU copies, so the GPU sees written bytes
            // only after the range is reported. A heap piece is reported even without a preceding
            // `lock`, though the answer is then still `resultFalse`.
            if (locked || heap)
                memory.chunk->didModifyRange(memory.offset, byteCount());
            return std::exchange(locked, false) ? resultOk : resultFalse;
        });
    }

    ResultCode getDescription(TextureDescription& result) override {
        result = description;
        return resultOk;
    }

    MTLTexture* getPlaneTexture(int32 index) override { return index == 0 ? texture.get() : nullptr; }
    uint32 getPlaneCount() override { return 1; }
    bool isYUV() override { return false; }
    const float* getColorMatrix() override { return colorMatrixOf({YUVConversion::kFullRange, YUVConversion::kBT709}); }

private:
    // Widened before multiplying, so that the product is not cut to 32 bits.
    size_t byteCount() const { return size_t{description.bytesPerRow} * description.height; }

    // Declared before `memory`, so the piece is released first and the heap after it.
    std::shared_ptr<MetalMemoryTextureHeapBuffer> heap;
    MetalMemoryTextureHeapBuffer::Piece memory;
    IPtr<MTLTexture> texture;
    TextureDescription description;
    bool locked = false;
};

} // namespace

IPtr<IDrawDeviceTextureV2::ITexture> createMemoryTexture(const TextureDescription& description, MTLDevice& device,
                                                         std::shared_ptr<MetalMemoryTextureHeapBuffer> heap) {
    const TextureFormatInfo* format = makeableFormat(description);
    if (!format)
        return nullptr;
    if (format->isYUV())
        return createVideoTexture(description, *format, device);
    // A row has to hold whole pixels: at 4 bytes per pixel, 1024 passes and 1022 is refused.
    if (description.bytesPerRow % format->bytesPerPixel != 0)
        return nullptr;

    const size_t size = size_t{description.bytesPerRow} * description.height;
    std::optional<MetalMemoryTextureHeapBuffer::Piece> memory;
    if (heap && size < kMaxHeapTextureSize)
        memory = heap->take(size);
    // A texture larger than the heap's chunks, which are as large as the device's target, has a buffer of its own.
    if (!memory) {
        // An empty `heap` also tells `unlock` that the texture has a buffer of its own.
        heap.reset();
        memory = {device.newBufferWithLength(size, MTLResourceStorageModeManaged), 0};
    }
    if (!memory->chunk)
        return nullptr;
    auto texture = memory->chunk->newTextureWithDescriptor({.width = description.width, .height = description.height},
                                                           memory->offset, description.bytesPerRow);
    return texture ? makeOwned<TextureImpl>(std::move(texture), description, *memory, std::move(heap)) : nullptr;
}

} // namespace Korvalune::Graphics::Metal
