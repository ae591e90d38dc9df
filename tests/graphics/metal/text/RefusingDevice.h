/*
 * Wraps a real Metal device and passes calls straight through, so what it hands out are the real
 * device's own objects. The one exception is a texture request with too many array slices, which
 * gets a null texture without reaching the real device. That lets code that grows a texture array
 * meet a failed allocation while the rest of the GPU keeps working.
 */
#pragma once

#include "graphics/metal/FontAtlasManager.h"

namespace Korvalune::Testing {

/// A GPU that refuses atlases of more than the first 32 slices.
class RefusingDevice final : public MTLDevice {
public:
    // The device must not be null, since the methods below use it unchecked. Inside the move,
    // `real` names the parameter, not the member.
    explicit RefusingDevice(IPtr<MTLDevice> real) : real(std::move(real)) {}

    size_t recommendedMaxWorkingSetSize() const override { return real->recommendedMaxWorkingSetSize(); }
    size_t minimumLinearTextureAlignmentForPixelFormat(MTLPixelFormat format) const override {
        return real->minimumLinearTextureAlignmentForPixelFormat(format);
    }
    Statistics statistics() const override { return real->statistics(); }
    IPtr<MTLCommandQueue> newCommandQueue() override { return real->newCommandQueue(); }
    IPtr<MTLBuffer> newBufferWithLength(size_t length, MTLResourceOptions options) override {
        return real->newBufferWithLength(length, options);
    }
    IPtr<MTLBuffer> newBufferWithBytes(const void* bytes, size_t length, MTLResourceOptions options) override {
        return real->newBufferWithBytes(bytes, length, options);
    }
    IPtr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor) override {
        // Only arrayLength is looked at, so any texture array this long is refused, not just an
        // atlas. The limit itself still passes: at a capacity of 32, 32 slices are created and 33
        // give null.
        return descriptor.arrayLength > Graphics::Metal::FontAtlasManager::kInitialCapacity
                   ? nullptr
                   : real->newTextureWithDescriptor(descriptor);
    }
    IPtr<MTLSamplerState> newSamplerStateWithDescriptor(const MTLSamplerDescriptor& descriptor) override {
        return real->newSamplerStateWithDescriptor(descriptor);
    }
    IPtr<MTLRenderPipelineState> newRenderPipelineStateWithDescriptor(const MTLRenderPipelineDescriptor& descriptor,
                                                                      std::string* error) override {
        return real->newRenderPipelineStateWithDescriptor(descriptor, error);
    }
    IPtr<MTLLibrary> newLibraryWithData(std::span<const std::byte> data, std::string* error) override {
        return real->newLibraryWithData(data, error);
    }
    IPtr<MTLLibrary> newLibraryWithFile(const std::string& path, std::string* error) override {
        return real->newLibraryWithFile(path, error);
    }
    IPtr<MTLLibrary> newDefaultLibrary() override { return real->newDefaultLibrary(); }

private:
    // Owned, so the wrapped device lives at least as long as this wrapper.
    IPtr<MTLDevice> real;
};

} // namespace Korvalune::Testing
