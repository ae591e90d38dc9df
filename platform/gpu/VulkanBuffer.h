#pragma once

#include "platform/gpu/VulkanTexture.h"

namespace Korvalune::Platform {

/// Its memory is coherent, so only the textures over it need to hear of a write: each is a copy that is made anew.
class VulkanBuffer final : public MTLBuffer {
public:
    VulkanBuffer(MTLDevice& device, std::shared_ptr<MappedBuffer> storage)
        : storage(std::move(storage)), owner(share(&device)) {}

    void* contents() const override { return storage->bytes; }
    size_t length() const override { return storage->length; }
    size_t allocatedSize() const override { return storage->length; }
    void setLabel(const char* label) override;
    void didModifyRange(size_t offset, size_t length) override;
    IPtr<MTLTexture> newTextureWithDescriptor(const MTLTextureDescriptor& descriptor, size_t offset,
                                              size_t bytesPerRow) override;

    const std::shared_ptr<MappedBuffer> storage;

private:
    struct View {
        std::weak_ptr<Image> image;
        VkBufferImageCopy copy;
        size_t end;
    };

    IPtr<MTLDevice> owner;
    std::mutex mutex;
    std::vector<View> views;
};

} // namespace Korvalune::Platform
