/*
 * Creates images, fills them from the processor or from buffers, and reads them back. create
 * leaves a new image cleared and in the general layout; later copies borrow a transfer layout
 * through TransferLayout. Uploads go through a staging buffer and Image::upload, which records
 * into a batch of the Scheduler. Packed 4:2:2 textures are stored as RGBA: slice 0 goes to
 * PackedUpload when there is one, and otherwise unpackRow expands the rows on the processor.
 * Staging buffers of packed textures are reused under stagingMutex.
 */
#include "platform/gpu/VulkanTexture.h"

#include "platform/gpu/PackedUpload.h"

#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Korvalune::Platform {

namespace {

constexpr size_t kUnpackedPixelSize = 4;
constexpr VkImageLayout kClearing = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;

// Takes the first format that works as an attachment. The last needs no query, because Vulkan
// guarantees that at least one of the two combined formats is supported.
VkFormat stencilFormat() {
    for (const VkFormat format : {VK_FORMAT_S8_UINT, VK_FORMAT_D24_UNORM_S8_UINT}) {
        VkFormatProperties properties;
        vkGetPhysicalDeviceFormatProperties(Driver::get().physical, format, &properties);
        if (properties.optimalTilingFeatures & VK_FORMAT_FEATURE_DEPTH_STENCIL_ATTACHMENT_BIT)
            return format;
    }
    return VK_FORMAT_D32_SFLOAT_S8_UINT;
}

VkImageAspectFlags aspectsOf(const MTLTextureDescriptor& descriptor, VkFormat format) {
    if (descriptor.pixelFormat != MTLPixelFormatStencil8)
        return VK_IMAGE_ASPECT_COLOR_BIT;
    // A combined format has a depth part as well, and a layout change has to name both parts
    // unless the device can treat them separately.
    return VK_IMAGE_ASPECT_STENCIL_BIT | (format == VK_FORMAT_S8_UINT ? 0 : VK_IMAGE_ASPECT_DEPTH_BIT);
}

VkImageUsageFlags usageOf(const MTLTextureDescriptor& descriptor) {
    const VkImageUsageFlags copies = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    if (descriptor.pixelFormat == MTLPixelFormatStencil8)
        return copies | VK_IMAGE_USAGE_DEPTH_STENCIL_ATTACHMENT_BIT;
    // Attachment and storage use are asked for only where needed, since isSupported passes these
    // flags to the driver and a format may fail for a use it never gets.
    const bool target = descriptor.usage & MTLTextureUsageRenderTarget;
    // Packed pixels are unpacked into the image on the GPU.
    const bool packed =
        descriptor.pixelFormat == MTLPixelFormatGBGR422 || descriptor.pixelFormat == MTLPixelFormatBGRG422;
    return copies | VK_IMAGE_USAGE_SAMPLED_BIT | (target ? VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT : 0) |
           (packed ? VK_IMAGE_USAGE_STORAGE_BIT : 0);
}

// The order matters: limits holds nothing until the driver has answered VK_SUCCESS. The sample
// count must fit the type, 4 for multisample textures and 1 for the rest, and only array textures
// may have more than one layer.
bool isSupported(const MTLTextureDescriptor& descriptor, VkFormat format) {
    VkImageFormatProperties limits;
    const size_t samples = descriptor.textureType == MTLTextureType2DMultisample ? 4 : 1;
    return format != VK_FORMAT_UNDEFINED &&
           vkGetPhysicalDeviceImageFormatProperties(Driver::get().physical, format, VK_IMAGE_TYPE_2D,
                                                    VK_IMAGE_TILING_OPTIMAL, usageOf(descriptor), 0,
                                                    &limits) == VK_SUCCESS &&
           descriptor.width > 0 && descriptor.width <= limits.maxExtent.width && descriptor.height > 0 &&
           descriptor.height <= limits.maxExtent.height && descriptor.arrayLength > 0 &&
           descriptor.arrayLength <= (descriptor.textureType == MTLTextureType2DArray ? limits.maxArrayLayers : 1) &&
           descriptor.sampleCount == samples && (limits.sampleCounts & samples);
}

/// Whole pairs, as words: a pair's four bytes become its two pixels' eight. Constant shifts let the loop vectorise.
template <bool greenFirst>
void unpackPairs(const uint8_t* packed, uint8_t* rgba, size_t pairs) {
    // Shifts into a word loaded on a little-endian processor. With green first, the bytes 10 20 30
    // 40 (hex) load as 0x40302010: red is 40, blue 20, and the greens 10 and 30. The texels become
    // 0xFF201040 and 0xFF203040, stored as 40 10 20 FF and 40 30 20 FF.
    constexpr int firstGreen = greenFirst ? 0 : 8, secondGreen = greenFirst ? 16 : 24;
    constexpr int blue = greenFirst ? 8 : 0, red = greenFirst ? 24 : 16;
    for (size_t i = 0; i < pairs; ++i) {
        uint32_t word;
        std::memcpy(&word, packed + 4 * i, sizeof word);
        const uint32_t shared = (word >> red & 0xFF) | (word >> blue & 0xFF) << 16 | 0xFF000000;
        const uint32_t texels[] = {shared | (word >> firstGreen & 0xFF) << 8, shared | (word >> secondGreen & 0xFF)
                                                                                           << 8};
        std::memcpy(rgba + 8 * i, texels, sizeof texels);
    }
}

/// Few drivers sample packed 4:2:2 as it is, so each pixel gets its pair's blue and red as RGBA.
void unpackRow(const uint8_t* packed, uint8_t* rgba, size_t firstColumn, size_t width, bool greenFirst) {
    // The middle of the 8-bit range, used when a lone pixel has no neighbour to borrow from.
    constexpr uint8_t kNeutral = 128;
    // Green and chroma alternate, so both pointers advance two bytes per pixel. Chroma itself
    // alternates between blue, at a pair's first pixel, and red, at its second.
    const uint8_t* green = packed + !greenFirst;
    const uint8_t* chroma = packed + greenFirst;
    const auto store = [&](size_t x, uint8_t blue, uint8_t red) {
        const uint8_t texel[] = {red, green[2 * x], blue, 255};
        std::memcpy(rgba + kUnpackedPixelSize * x, texel, sizeof texel);
    };
    // A pixel whose partner lies outside the region borrows from its other neighbour.
    size_t x = firstColumn % 2;
    if (x == 1)
        store(0, width > 1 ? chroma[2] : kNeutral, chroma[0]);
    // A region of 4 pixels from column 3 splits into a lone pixel, one whole pair and another lone
    // pixel: x is 1, pairs is (4 - 1) / 2 = 1, and x then ends at 3.
    const size_t pairs = (width - x) / 2;
    (greenFirst ? unpackPairs<true> : unpackPairs<false>)(packed + 2 * x, rgba + kUnpackedPixelSize * x, pairs);
    x += 2 * pairs;
    // The last pixel starts a pair whose red lies outside the region, so it takes the red two
    // bytes back.
    if (x < width)
        store(x, chroma[2 * x], x > 0 ? chroma[2 * x - 2] : kNeutral);
}

/// Copies to memory that only the GPU reads next, past the processor's caches where it can.
void copyForGpu(std::byte* target, const void* source, size_t length) {
#ifdef __SSE2__
    constexpr size_t kVector = sizeof(__m128i);
    // Streaming stores need a target aligned to 16 bytes, so plain copies cover both ends. For 100
    // bytes to an address 6 past a boundary, the head is 10 bytes, five vectors take 80 and the
    // tail is 10. The minimum covers copies shorter than the head. The source may be unaligned.
    const size_t head = std::min(length, (kVector - reinterpret_cast<uintptr_t>(target) % kVector) % kVector);
    std::memcpy(target, source, head);
    const auto* from = static_cast<const std::byte*>(source) + head;
    std::byte* to = target + head;
    const size_t vectors = (length - head) / kVector;
    for (size_t i = 0; i < vectors; ++i)
        _mm_stream_si128(reinterpret_cast<__m128i*>(to) + i,
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from) + i));
    std::memcpy(to + vectors * kVector, from + vectors * kVector, length - head - vectors * kVector);
#else
    std::memcpy(target, source, length);
#endif
}

// The buffer offset and row length stay 0, which tells Vulkan that rows start at the buffer's
// beginning and follow one another without padding.
VkBufferImageCopy tightCopy(const MTLRegion& region, size_t slice) {
    return {.imageSubresource = colorSlice(slice),
            .imageOffset = toVulkan(region.origin),
            .imageExtent = toVulkan(region.size)};
}

} // namespace

VkFormat toVulkan(MTLPixelFormat format) {
    switch (format) {
    case MTLPixelFormatR8Unorm:
        return VK_FORMAT_R8_UNORM;
    case MTLPixelFormatR8Uint:
        return VK_FORMAT_R8_UINT;
    case MTLPixelFormatRG8Unorm:
        return VK_FORMAT_R8G8_UNORM;
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatGBGR422:
    case MTLPixelFormatBGRG422:
        return VK_FORMAT_R8G8B8A8_UNORM;
    case MTLPixelFormatBGRA8Unorm:
        return VK_FORMAT_B8G8R8A8_UNORM;
    case MTLPixelFormatStencil8:
        return stencilFormat();
    default:
        return VK_FORMAT_UNDEFINED;
    }
}

// Measures the caller's pixels, not the image's: packed formats take 2 bytes here, but 4 once
// unpacked.
size_t bytesPerPixel(MTLPixelFormat format) {
    switch (format) {
    case MTLPixelFormatRGBA8Unorm:
    case MTLPixelFormatBGRA8Unorm:
        return 4;
    case MTLPixelFormatRG8Unorm:
    case MTLPixelFormatGBGR422:
    case MTLPixelFormatBGRG422:
        return 2;
    default:
        return 1;
    }
}

// Waits for all earlier commands and holds back all later ones, so callers need not name stages.
// It covers the one mip level and every layer. Changing from the undefined layout lets the driver
// drop the old contents.
void changeLayout(VkCommandBuffer commands, VkImage image, VkImageAspectFlags aspect, VkImageLayout from,
                  VkImageLayout to) {
    const VkImageMemoryBarrier barrier{.sType = VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER,
                                       .srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT,
                                       .dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT,
                                       .oldLayout = from,
                                       .newLayout = to,
                                       .srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                       .dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED,
                                       .image = image,
                                       .subresourceRange = {aspect, 0, 1, 0, VK_REMAINING_ARRAY_LAYERS}};
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &barrier);
}

bool Image::upload(const std::shared_ptr<Image>& image, const std::shared_ptr<MappedBuffer>& source,
                   const VkBufferImageCopy& copy) {
    // Counts attempts, including those that prepare turns down.
    ++counters.textureUploads;
    // The size is an estimate at four bytes per pixel for every format, so a 100 by 100
    // single-channel upload is announced as 40000 bytes and not 10000.
    return Scheduler::get().prepare(
        size_t{copy.imageExtent.width} * copy.imageExtent.height * kUnpackedPixelSize, [&](Batch& batch) {
            // The batch takes a share of both, so the caller may let go of the image and the
            // staging buffer once this returns.
            batch.resources.insert(batch.resources.end(), {image, source});
            const TransferLayout to{batch, *image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL};
            vkCmdCopyBufferToImage(batch.commands, source->handle, to.image, to.layout, 1, &copy);
        });
}

IPtr<VulkanTexture> VulkanTexture::create(MTLDevice& device, const MTLTextureDescriptor& descriptor) {
    if (Driver::exiting)
        return nullptr;
    const VkFormat format = toVulkan(descriptor.pixelFormat);
    if (!isSupported(descriptor, format))
        return nullptr;
    // Owned from the start, so each early return below also releases the image, memory and view
    // made so far.
    auto texture = adopt(new VulkanTexture(device, descriptor));
    Image& image = *texture->image;
    const auto layers = static_cast<uint32_t>(descriptor.arrayLength);
    if (!image.handle.create(vkCreateImage, {.sType = VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO,
                                             .imageType = VK_IMAGE_TYPE_2D,
                                             .format = format,
                                             .extent = toVulkan(MTLSize{descriptor.width, descriptor.height}),
                                             .mipLevels = 1,
                                             .arrayLayers = layers,
                                             .samples = static_cast<VkSampleCountFlagBits>(descriptor.sampleCount),
                                             .usage = usageOf(descriptor)}))
        return nullptr;

    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(Driver::get().device, image.handle, &requirements);
    const VkImageSubresourceRange whole{aspectsOf(descriptor, format), 0, 1, 0, layers};
    const bool array = descriptor.textureType == MTLTextureType2DArray;
    // Vulkan wants memory bound to an image before a view is made of it, so these three steps
    // cannot change places.
    if (!image.memory.allocate(requirements, DeviceMemory::Use::image) ||
        vkBindImageMemory(Driver::get().device, image.handle, image.memory.handle(), image.memory.offset) !=
            VK_SUCCESS ||
        !image.view.create(vkCreateImageView, {.sType = VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO,
                                               .image = image.handle,
                                               .viewType = array ? VK_IMAGE_VIEW_TYPE_2D_ARRAY : VK_IMAGE_VIEW_TYPE_2D,
                                               .format = format,
                                               .subresourceRange = whole}))
        return nullptr;

    // If this stays null, replaceRegion unpacks on the processor instead.
    if (texture->isPacked())
        texture->unpacker = PackedUpload::get();
    ++counters.texturesMade;
    // New image memory has undefined contents, so it is zeroed before the texture is handed out.
    // If the clear cannot be recorded, the texture is given up.
    const bool cleared = Scheduler::get().prepare(requirements.size, [&](Batch& batch) {
        batch.resources.push_back(texture->image);
        changeLayout(batch.commands, image.handle, whole.aspectMask, VK_IMAGE_LAYOUT_UNDEFINED, kClearing);
        const VkClearValue zero{};
        if (whole.aspectMask == VK_IMAGE_ASPECT_COLOR_BIT)
            vkCmdClearColorImage(batch.commands, image.handle, kClearing, &zero.color, 1, &whole);
        else
            vkCmdClearDepthStencilImage(batch.commands, image.handle, kClearing, &zero.depthStencil, 1, &whole);
        changeLayout(batch.commands, image.handle, whole.aspectMask, kClearing, VK_IMAGE_LAYOUT_GENERAL);
    });
    return cleared ? texture : nullptr;
}

void VulkanTexture::setLabel(const char* label) {
    Driver::get().setName(VK_OBJECT_TYPE_IMAGE, image->handle, label);
}

// Compares sizes with the room left, so large values cannot wrap: at width 100, a region from x 90
// may be at most 10 wide. Testing x first keeps the subtraction from going below zero. Empty
// regions are refused.
bool VulkanTexture::contains(const MTLRegion& region) const {
    const auto [x, y] = region.origin;
    return region.size.width > 0 && x < width() && region.size.width <= width() - x && region.size.height > 0 &&
           y < height() && region.size.height <= height() - y;
}

bool VulkanTexture::isPacked() const {
    return pixelFormat() == MTLPixelFormatGBGR422 || pixelFormat() == MTLPixelFormatBGRG422;
}

bool VulkanTexture::replaceRegion(const MTLRegion& region, const void* bytes, size_t bytesPerRow, size_t slice) {
    if (!bytes || !contains(region) || slice >= description.arrayLength || !isTransferable() ||
        description.storageMode == MTLStorageModePrivate)
        return false;
    // The unpacker is given no slice, so other slices of a packed texture take the slower path
    // below.
    if (unpacker && slice == 0)
        return uploadPacked(region, bytes, bytesPerRow);
    // The size of a staging row, not of the caller's: 100 packed pixels are 200 bytes in the
    // source and 400 here. The source advances by bytesPerRow, so its padding is left behind.
    const size_t rowSize = region.size.width * (isPacked() ? kUnpackedPixelSize : bytesPerPixel(pixelFormat()));
    const auto staging = stagingFor(rowSize * region.size.height);
    if (!staging)
        return false;
    for (size_t y = 0; y < region.size.height; ++y) {
        const auto* source = static_cast<const uint8_t*>(bytes) + y * bytesPerRow;
        auto* row = reinterpret_cast<uint8_t*>(staging->bytes) + y * rowSize;
        if (isPacked())
            unpackRow(source, row, region.origin.x, region.size.width, pixelFormat() == MTLPixelFormatGBGR422);
        else
            std::memcpy(row, source, rowSize);
    }
    return Image::upload(image, staging, tightCopy(region, slice));
}

// Copies the pixels still packed and leaves the unpacking to the GPU, which reads rows of whole
// 4-byte words, one word per pair.
bool VulkanTexture::uploadPacked(const MTLRegion& region, const void* bytes, size_t bytesPerRow) {
    const uint32_t rowWords = PackedUpload::rowWordsOf(region);
    const size_t rowSize = size_t{rowWords} * 4;
    const auto staging = stagingFor(rowSize * region.size.height);
    if (!staging)
        return false;
    // A region that starts at an odd column begins with the second pixel of a pair. From column 3
    // the row moves up by 2 bytes, so that pixel lands in the second half of its word.
    const size_t padding = 2 * (region.origin.x % 2);
    for (size_t y = 0; y < region.size.height; ++y)
        copyForGpu(staging->bytes + y * rowSize + padding, static_cast<const uint8_t*>(bytes) + y * bytesPerRow,
                   2 * region.size.width);
#ifdef __SSE2__
    // Streamed stores are weakly ordered: they must land before the work that reads them is submitted.
    _mm_sfence();
#endif
    return unpacker->upload(image, staging, region, rowWords, pixelFormat() == MTLPixelFormatGBGR422);
}

std::shared_ptr<MappedBuffer> VulkanTexture::stagingFor(size_t length) {
    // The share is copied out under the lock, which raises the count to 2, so another thread
    // cannot pick the same buffer.
    const std::lock_guard lock{stagingMutex};
    // A buffer that only this texture still holds has been copied from, and can take the next pixels.
    for (const auto& spare : spareStaging) {
        if (spare.use_count() == 1 && spare->length >= length)
            return spare;
    }
    auto staging = MappedBuffer::create(length);
    // Reached when no idle spare is long enough. The idle ones are therefore too short and make
    // way for the new buffer, while those still in use stay. If they fill the list, the new buffer
    // serves once and is not kept. Textures that are not packed keep no spares.
    if (staging && isPacked()) {
        std::erase_if(spareStaging, [](const auto& spare) { return spare.use_count() == 1; });
        if (spareStaging.size() < kMaxSpareStaging)
            spareStaging.push_back(staging);
    }
    return staging;
}

bool VulkanTexture::getBytes(void* bytes, size_t bytesPerRow, const MTLRegion& region, size_t slice) {
    const size_t rowSize = region.size.width * bytesPerPixel(pixelFormat());
    // Packed textures are refused because their image holds RGBA, not the bytes that were put in.
    // A bytesPerRow below the row size would make the rows overwrite one another.
    if (!bytes || !contains(region) || slice >= description.arrayLength || !isTransferable() || isPacked() ||
        bytesPerRow < rowSize)
        return false;
    const auto staging = MappedBuffer::create(rowSize * region.size.height);
    const VkBufferImageCopy copy = tightCopy(region, slice);
    // The staging buffer is read right after this call and the batch is given no share of it, so
    // runNow must not return success before the GPU has finished the copy.
    if (!staging || !Scheduler::get().runNow([&](Batch& batch) {
            const TransferLayout from{batch, *image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL};
            vkCmdCopyImageToBuffer(batch.commands, from.image, from.layout, staging->handle, 1, &copy);
        }))
        return false;
    // Writes only the pixels: at 100 four-byte pixels and 512 bytes per row, the last 112 bytes of
    // each row in the caller's memory stay as they were.
    for (size_t y = 0; y < region.size.height; ++y)
        std::memcpy(static_cast<std::byte*>(bytes) + y * bytesPerRow, staging->bytes + y * rowSize, rowSize);
    return true;
}

} // namespace Korvalune::Platform
