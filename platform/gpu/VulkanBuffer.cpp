/*
 * Lays textures over a buffer's bytes and keeps them in step with it. A new texture gets an image
 * of its own, filled from the buffer, and a View that remembers which bytes it came from. A
 * reported write repeats the whole upload for each view it overlaps whose image still lives. The
 * mutex guards the view list.
 */
#include "platform/gpu/VulkanBuffer.h"

namespace Korvalune::Platform {

void VulkanBuffer::setLabel(const char* label) {
    Driver::get().setName(VK_OBJECT_TYPE_BUFFER, storage->handle, label);
}

void VulkanBuffer::didModifyRange(size_t offset, size_t modified) {
    const std::lock_guard lock{mutex};
    for (const View& view : views) {
        // Both ranges are half-open: a write of 256 bytes at offset 0 leaves a view that starts at
        // 256 alone.
        if (offset >= view.end || offset + modified <= view.copy.bufferOffset)
            continue;
        if (const auto image = view.image.lock())
            Image::upload(image, storage, view.copy);
    }
}

IPtr<MTLTexture> VulkanBuffer::newTextureWithDescriptor(const MTLTextureDescriptor& descriptor, size_t offset,
                                                        size_t bytesPerRow) {
    const size_t pixelSize = bytesPerPixel(descriptor.pixelFormat);
    if (descriptor.textureType != MTLTextureType2D || offset > length() || bytesPerRow > length() ||
        offset % pixelSize != 0 || bytesPerRow % pixelSize != 0 || bytesPerRow / pixelSize < descriptor.width)
        return nullptr;
    const auto texture = VulkanTexture::create(*owner, descriptor);
    if (!texture || !texture->isTransferable() || texture->isPacked())
        return nullptr;
    // The last row counts only its pixels, not its padding: 10 rows of 100 four-byte pixels at 512
    // bytes per row end 9 * 512 + 400 = 5008 bytes after the offset.
    const View view{texture->image,
                    {.bufferOffset = offset,
                     .bufferRowLength = static_cast<uint32_t>(bytesPerRow / pixelSize),
                     .imageSubresource = colorSlice(),
                     .imageExtent = toVulkan(MTLSize{descriptor.width, descriptor.height})},
                    offset + bytesPerRow * (descriptor.height - 1) + pixelSize * descriptor.width};
    if (view.end > length() || !Image::upload(texture->image, storage, view.copy))
        return nullptr;
    const std::lock_guard lock{mutex};
    // Views whose images are gone are dropped here, so the list does not grow with every texture
    // ever made.
    std::erase_if(views, [](const View& old) { return old.image.expired(); });
    views.push_back(view);
    return texture;
}

} // namespace Korvalune::Platform
