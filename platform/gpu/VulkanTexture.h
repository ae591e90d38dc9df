#pragma once

#include "platform/gpu/MTLDevice.h"
#include "platform/gpu/Scheduler.h"

namespace Korvalune::Platform {

class PackedUpload;

/// Undefined for a format that the layer does not have.
VkFormat toVulkan(MTLPixelFormat format);

/// Of the pixels as callers hand them over.
size_t bytesPerPixel(MTLPixelFormat format);

/// A texture's Vulkan objects. Batches and buffers hold these, and never the texture.
struct Image {
    /// Queues a copy from a buffer, to run before the next commit.
    static bool upload(const std::shared_ptr<Image>& image, const std::shared_ptr<MappedBuffer>& source,
                       const VkBufferImageCopy& copy);

    DeviceMemory memory;
    Owned<VkImage, vkDestroyImage> handle;
    Owned<VkImageView, vkDestroyImageView> view;
};

class VulkanTexture final : public MTLTexture {
public:
    static IPtr<VulkanTexture> create(MTLDevice& device, const MTLTextureDescriptor& descriptor);

    MTLDevice* device() const override { return owner.get(); }
    const MTLTextureDescriptor& descriptor() const override { return description; }
    size_t allocatedSize() const override { return image->memory.size; }
    void setLabel(const char* label) override;
    bool replaceRegion(const MTLRegion& region, const void* bytes, size_t bytesPerRow, size_t slice) override;
    bool getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, size_t slice) override;

    /// False for an empty region too.
    bool contains(const MTLRegion& region) const;
    bool isPacked() const;
    /// Whether its pixels can be copied to and from a buffer.
    bool isTransferable() const { return description.sampleCount == 1 && pixelFormat() != MTLPixelFormatStencil8; }

    const std::shared_ptr<Image> image = std::make_shared<Image>();

private:
    /// Packed textures keep the memory of their last uploads, since a video frame follows another.
    static constexpr size_t kMaxSpareStaging = 3;

    VulkanTexture(MTLDevice& device, const MTLTextureDescriptor& descriptor)
        : owner(share(&device)), description(descriptor) {}

    std::shared_ptr<MappedBuffer> stagingFor(size_t length);
    bool uploadPacked(const MTLRegion& region, const void* bytes, size_t bytesPerRow);

    IPtr<MTLDevice> owner;
    MTLTextureDescriptor description;
    std::mutex stagingMutex;
    std::vector<std::shared_ptr<MappedBuffer>> spareStaging;
    /// Packed textures only, where the GPU can unpack them.
    std::shared_ptr<const PackedUpload> unpacker;
};

inline VulkanTexture* toVulkan(MTLTexture* texture) {
    return static_cast<VulkanTexture*>(texture);
}

inline VkOffset3D toVulkan(MTLOrigin origin) {
    return {static_cast<int32_t>(origin.x), static_cast<int32_t>(origin.y), 0};
}

inline VkExtent3D toVulkan(MTLSize size) {
    return {static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height), 1};
}

inline VkImageSubresourceLayers colorSlice(size_t slice = 0) {
    return {VK_IMAGE_ASPECT_COLOR_BIT, 0, static_cast<uint32_t>(slice), 1};
}

/// Changes the layout of a whole image, after everything before and before everything after.
void changeLayout(VkCommandBuffer commands, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                  VkImageLayout to);

/// Holds a colour image in the layout that suits a copy for the length of a scope, which also orders the copy against
/// everything else. Outside such a scope every image is in the general layout.
class TransferLayout {
public:
    TransferLayout(const Batch& batch, const Image& target, VkImageLayout layout)
        : image(target.handle), layout(layout), commands(batch.commands) {
        changeLayout(commands, image, VK_IMAGE_ASPECT_COLOR_BIT, VK_IMAGE_LAYOUT_GENERAL, layout);
    }
    TransferLayout(const TransferLayout&) = delete;
    TransferLayout& operator=(const TransferLayout&) = delete;
    ~TransferLayout() { changeLayout(commands, image, VK_IMAGE_ASPECT_COLOR_BIT, layout, VK_IMAGE_LAYOUT_GENERAL); }

    VkImage image;
    VkImageLayout layout;

private:
    VkCommandBuffer commands;
};

} // namespace Korvalune::Platform
