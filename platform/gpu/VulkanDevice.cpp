/*
 * Makes the GPU objects a program asks its device for, and gives the entry points that open the
 * driver and read a texture back. The device holds no state: limits, memory heaps and counters
 * come from process-wide objects, and most requests go on to the create function of the type
 * concerned. Libraries end up in createLibrary, whether they come from memory, a file or the
 * default path. MTLCreateSystemDefaultDevice must succeed first, because it opens the driver the
 * rest relies on.
 */
#include "platform/foundation/Guarded.h"
#include "platform/gpu/VulkanBuffer.h"
#include "platform/gpu/VulkanCommandQueue.h"
#include "platform/gpu/VulkanPipeline.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace Korvalune::Platform {

namespace {

constexpr size_t kMinLinearAlignment = 16;

class VulkanDevice final : public MTLDevice {
public:
    // Takes the largest device-local heap and not the sum: heaps of 8 GiB and 256 MiB give 8 GiB.
    // Without a device-local heap the answer is 0.
    size_t recommendedMaxWorkingSetSize() const override {
        const VkPhysicalDeviceMemoryProperties& memory = Driver::get().memory;
        VkDeviceSize largest = 0;
        for (const VkMemoryHeap& heap : std::span{memory.memoryHeaps, memory.memoryHeapCount}) {
            if (heap.flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT)
                largest = std::max(largest, heap.size);
        }
        return largest;
    }

    size_t minimumLinearTextureAlignmentForPixelFormat(MTLPixelFormat) const override {
        // The format plays no part. A driver that reports 1 gives 16, and one that reports 256
        // gives 256.
        return std::max<size_t>(kMinLinearAlignment, Driver::get().limits.optimalBufferCopyRowPitchAlignment);
    }

    Statistics statistics() const override {
        return {counters.allocatedBytes, counters.memoryAllocations, counters.texturesMade, counters.textureUploads};
    }

    IPtr<MTLCommandQueue> newCommandQueue() override { return makeOwned<VulkanCommandQueue>(); }

    IPtr<MTLBuffer> newBufferWithLength(size_t length, MTLResourceOptions options) override {
        return newBufferWithBytes(nullptr, length, options);
    }

    IPtr<MTLBuffer> newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions) override {
        auto storage = MappedBuffer::create(length);
        if (!storage)
            return nullptr;
        // Memory without given bytes is zeroed, so the contents of a new buffer are defined.
        if (bytes)
            std::memcpy(storage->bytes, bytes, length);
        else
            std::memset(storage->bytes, 0, length);
        return makeOwned<VulkanBuffer>(*this, std::move(storage));
    }

    IPtr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor) override {
        return VulkanTexture::create(*this, descriptor);
    }

    IPtr<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor) override {
        return VulkanSampler::create(descriptor);
    }

    IPtr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                      std::string* error) override {
        return VulkanPipeline::create(descriptor, error);
    }

    IPtr<MTLLibrary> newLibraryWithData(std::span<const std::byte> data, std::string* error) override {
        return createLibrary(data, error);
    }

    IPtr<MTLLibrary> newLibraryWithFile(const std::string& path, std::string* error) override {
        std::error_code failure;
        const auto size = std::filesystem::file_size(path, failure);
        std::string content(failure ? 0 : size, '\0');
        // A file that cannot be opened, or that yields fewer bytes than its size promised, fails
        // here. An empty file reads without error and is then refused by createLibrary, as it
        // lacks the magic.
        if (failure || !std::ifstream{path, std::ios::binary}.read(content.data(), std::ssize(content)))
            return fail(error, "cannot read " + path);
        return createLibrary(std::as_bytes(std::span{content}), error);
    }

    IPtr<MTLLibrary> newDefaultLibrary() override {
        std::error_code failure;
        const auto program = std::filesystem::read_symlink("/proc/self/exe", failure);
        // The library is looked for beside the running program, not in the working directory. With
        // no place to put an error, a failure shows only as null.
        return failure ? nullptr : newLibraryWithFile(program.parent_path() / "default.metallib", nullptr);
    }
};

} // namespace

} // namespace Korvalune::Platform

using namespace Korvalune;
using namespace Korvalune::Platform;

MTLDevice* MTLCreateSystemDefaultDevice() {
    return guarded([]() -> MTLDevice* {
        if (!Driver::open())
            return nullptr;
        // Starts the completion thread and arranges for a clean exit.
        Scheduler::get();
        return new VulkanDevice;
    });
}

// Copies the whole texture out. Only BGRA8 is accepted because the bytes are handed over
// unconverted, and getBytes refuses a bytesPerRow below four times the width. It waits for the
// completion handlers before it reads.
bool korvaluneReadTexture(MTLTexture* texture, void* bgra, size_t bytesPerRow) {
    return texture && texture->pixelFormat() == MTLPixelFormatBGRA8Unorm && guarded([&] {
               Scheduler::get().waitForHandlers();
               return texture->getBytes(bgra, bytesPerRow, {{}, {texture->width(), texture->height()}});
           });
}

void* korvaluneGetVulkanInstance(MTLDevice* device) {
    return device ? Driver::get().instance : nullptr;
}
