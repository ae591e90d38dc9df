#pragma once

#include "platform/gpu/MTLCommands.h"

#include <span>
#include <string>

/// A GPU. May be used from any thread.
class MTLDevice : public CFObject {
public:
    template <typename T>
    using IPtr = Korvalune::IPtr<T>;

    /// Totals of the process, for measuring.
    struct Statistics {
        uint64_t allocatedBytes;
        /// How often memory was taken from the driver.
        uint64_t memoryAllocations;
        uint64_t texturesMade;
        uint64_t textureUploads;
    };

    virtual size_t recommendedMaxWorkingSetSize() const = 0;
    virtual size_t minimumLinearTextureAlignmentForPixelFormat(MTLPixelFormat format) const = 0;
    virtual Statistics statistics() const = 0;

    virtual IPtr<MTLCommandQueue> newCommandQueue() = 0;
    /// Empty for a length of 0.
    virtual IPtr<MTLBuffer> newBufferWithLength(size_t length, MTLResourceOptions options) = 0;
    virtual IPtr<MTLBuffer> newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions options) = 0;
    virtual IPtr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor) = 0;
    virtual IPtr<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor) = 0;

    /// On failure these three describe it in `error`, which may be null.
    virtual IPtr<MTLRenderPipelineState>
    newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor, std::string* error) = 0;
    virtual IPtr<MTLLibrary> newLibraryWithData(std::span<const std::byte> data, std::string* error) = 0;
    virtual IPtr<MTLLibrary> newLibraryWithFile(const std::string& path, std::string* error) = 0;
    /// The file "default.metallib" beside the running program.
    virtual IPtr<MTLLibrary> newDefaultLibrary() = 0;
};

/// A new handle to the best GPU, which the caller releases; null without a usable Vulkan 1.3 driver.
KORVALUNE_C_API MTLDevice* MTLCreateSystemDefaultDevice();

/// Waits for the work committed so far, then copies out a BGRA texture of one sample, top row first.
KORVALUNE_C_API bool korvaluneReadTexture(MTLTexture* texture, void* bgra, size_t bytesPerRow);

/// The `VkInstance` on which a host makes its window's surface. It lives as long as the process.
KORVALUNE_C_API void* korvaluneGetVulkanInstance(MTLDevice* device);
