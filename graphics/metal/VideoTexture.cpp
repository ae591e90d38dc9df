/*
 * Implements video textures of one to three planes, in two kinds that share the checks of
 * `updatePlanes` and the colour conversion. One kind has textures of its own and passes locked
 * memory on through a staging copy; the other lays its planes out in a single buffer that the host
 * writes directly. Updates are validated in the base class and reach the planes through the
 * virtual `write`. A lock has to come before its unlock, and it is the unlock that makes the
 * host's writes visible to the GPU.
 */
#include "graphics/metal/VideoTexture.h"

#include "base/FUnknownImpl.h"
#include "platform/foundation/Guarded.h"

#include <bit>
#include <cstring>
#include <vector>

namespace Korvalune::Graphics::Metal {

namespace {

using ITexture = IDrawDeviceTextureV2::ITexture;
using ITexture2 = IDrawDeviceTextureV2::ITexture2;
using PlaneTextures = std::array<IPtr<MTLTexture>, kMaxPlanes>;

/// What the video textures share: the planes, the conversion and the checks of an update.
class VideoTexture : public Implements<Directly<ITexture2, IMetalImage>, Indirectly<ITexture>> {
public:
    VideoTexture(const TextureDescription& description, const TextureFormatInfo& format, PlaneTextures textures)
        : description(description), format(format), textures(std::move(textures)) {}

    ResultCode getDescription(TextureDescription& result) override {
        result = description;
        return resultOk;
    }

    // `rect` is x, y, width and height in pixels of the first plane. The planes given may be fewer
    // than the format has, and the others keep their content. All of them are checked before the
    // first is written, so an invalid argument changes nothing; a write that fails midway leaves
    // the earlier planes updated.
    ResultCode updatePlanes(const PlaneDescription* planes, int32 count, const int32* rect) override {
        if (!planes || !rect || count < 1 || count > format.planeCount ||
            std::min({rect[0], rect[1], rect[2], rect[3]}) < 0)
            return resultInvalidArgument;
        const MTLRegion whole{{size_t(rect[0]), size_t(rect[1])}, {size_t(rect[2]), size_t(rect[3])}};
        if (whole.origin.x + whole.size.width > description.width ||
            whole.origin.y + whole.size.height > description.height)
            return resultInvalidArgument;
        const std::span sources{planes, static_cast<size_t>(count)};
        bool given[kMaxPlanes] = {};
        for (const PlaneDescription& source : sources) {
            // The index is checked before it is used in `given`, and the exchange both marks the
            // plane and catches one that is listed twice.
            if (source.planeIndex >= format.planeCount || std::exchange(given[source.planeIndex], true) ||
                !covers(source, whole))
                return resultInvalidArgument;
        }
        return guarded([&] {
            for (const PlaneDescription& source : sources) {
                const MTLRegion region = inPlane(whole, source.planeIndex);
                // A source address stands for the top left of the whole plane, not of the
                // rectangle. For a rectangle at 100, 50 in a 4:2:0 format, the second plane starts
                // at 50, 25; with 2 bytes per pixel and 1920 per row that is 48100 bytes in.
                const auto* first = static_cast<const uint8*>(source.address) + source.bytesPerRow * region.origin.y +
                                    source.bytesPerPixel * region.origin.x;
                // A rectangle one pixel wide shrinks to nothing in a halved plane, which is
                // skipped and still counts as success.
                if (region.size.width > 0 && region.size.height > 0 &&
                    !write(source.planeIndex, region, first, source.bytesPerRow))
                    return resultFalse;
            }
            return resultOk;
        });
    }

    ResultCode reservedPlaneOperation() override { return resultNotImplemented; }

    ResultCode setYUVConversion(const YUVConversion& wanted) override {
        // Refusing unknown conversions here means that `getColorMatrix` never answers null.
        if (!colorMatrixOf(wanted))
            return resultInvalidArgument;
        conversion = wanted;
        return resultOk;
    }

    ResultCode getYUVConversion(uint32& result) override {
        result = std::bit_cast<uint32>(conversion);
        return resultOk;
    }

    MTLTexture* getPlaneTexture(int32 index) override {
        return index >= 0 && index < format.planeCount ? textures[index].get() : nullptr;
    }
    uint32 getPlaneCount() override { return format.planeCount; }
    bool isYUV() override { return format.isYUV(); }
    const float* getColorMatrix() override { return colorMatrixOf(conversion); }

protected:
    // `region` is in the plane's own pixels, and `rows` points at its first pixel, not at the
    // start of the plane. False becomes `resultFalse` for the caller.
    virtual bool write(uint32 plane, const MTLRegion& region, const uint8* rows, size_t bytesPerRow) = 0;

    const TextureDescription description;
    // Held by reference, so it must outlive the texture, as the rows of the constant format table
    // do.
    const TextureFormatInfo& format;
    const PlaneTextures textures;

private:
    // The first plane is never reduced, so the horizontal shift of packed formats has no effect
    // here. Halves are rounded down, as `createPlanarTexture` does for plane sizes, so a region
    // inside the picture stays inside its plane.
    MTLRegion inPlane(const MTLRegion& region, uint32 plane) const {
        const int across = plane > 0 ? format.horizontalShift : 0;
        const int down = plane > 0 ? format.verticalShift : 0;
        return {{region.origin.x >> across, region.origin.y >> down},
                {region.size.width >> across, region.size.height >> down}};
    }

    bool covers(const PlaneDescription& source, const MTLRegion& region) const {
        // The far edge is reduced, not the size alone, because the source must reach from its
        // origin to the end of the region. A rectangle from 100 that is 64 wide needs 82 pixels
        // per row in a halved plane.
        const MTLSize reach = inPlane({{}, {region.origin.x + region.size.width, region.origin.y + region.size.height}},
                                      source.planeIndex)
                                  .size;
        return source.address && source.bytesPerPixel == format.bytesPerPixelOf(source.planeIndex) &&
               source.bytesPerRow >= uint64{source.bytesPerPixel} * source.width && reach.width <= source.width &&
               reach.height <= source.height;
    }

    // Reads the member `description`, which is declared earlier and therefore already initialised.
    YUVConversion conversion = defaultConversion(description.width);
};

/// Planes that are textures of their own, written through staging memory.
class Texture4xxImpl final : public VideoTexture {
public:
    using VideoTexture::VideoTexture;

    ResultCode lock(void** address, uint64* size) override {
        if (!address || !size)
            return resultInvalidArgument;
        PlaneDescription plane;
        // The single-plane form goes through the same lock, so the two forms exclude each other.
        // The results are set only on success.
        const ResultCode result = lockPlanes(&plane, 1, 1);
        if (result == resultOk) {
            *address = plane.address;
            *size = staging.size();
        }
        return result;
    }

    ResultCode unlock() override { return unlockPlanes(); }

    ResultCode lockPlanes(PlaneDescription* planes, int32 count, int32 flag) override {
        // One staging block can stand for one plane only; textures with more are filled through
        // `updatePlanes`.
        if (format.planeCount > 1 || flag == 0)
            return resultNotImplemented;
        if (!planes || count != 1)
            return resultInvalidArgument;
        if (locked)
            return resultFalse;
        return guarded([&] {
            // Resized before `locked` is set, so a failed allocation leaves the texture unlocked.
            // Later locks find the size unchanged and keep the block and its bytes.
            staging.resize(size_t{description.bytesPerRow} * description.height);
            *planes = {0,
                       format.bytesPerPixel,
                       description.bytesPerRow,
                       staging.data(),
                       description.width,
                       description.height};
            locked = true;
            return resultOk;
        });
    }

    ResultCode unlockPlanes() override {
        if (format.planeCount > 1)
            return resultInvalidArgument;
        return guarded([&] {
            // The lock is given up even if the upload fails. Without a lock the upload is skipped,
            // since the staging block may still be empty. The whole picture is uploaded, whichever
            // rows the host changed.
            const bool written = std::exchange(locked, false) && write(0, {{}, {description.width, description.height}},
                                                                       staging.data(), description.bytesPerRow);
            return written ? resultOk : resultFalse;
        });
    }

private:
    bool write(uint32 plane, const MTLRegion& region, const uint8* rows, size_t bytesPerRow) override {
        return textures[plane]->replaceRegion(region, rows, bytesPerRow);
    }

    std::vector<uint8> staging;
    bool locked = false;
};

/// Planes that lie one after the other in a buffer, which the host writes in place.
class Texture4xxBufferImpl final : public VideoTexture {
public:
    using Planes = std::array<PlaneDescription, kMaxPlanes>;

    Texture4xxBufferImpl(const TextureDescription& description, const TextureFormatInfo& format, PlaneTextures textures,
                         IPtr<MTLBuffer> buffer, const Planes& layouts)
        : VideoTexture(description, format, std::move(textures)), buffer(std::move(buffer)), layouts(layouts) {}

    ResultCode lock(void**, uint64*) override { return resultNotImplemented; }
    ResultCode unlock() override { return resultNotImplemented; }

    ResultCode lockPlanes(PlaneDescription* planes, int32 count, int32 flag) override {
        if (flag == 0)
            return resultNotImplemented;
        // All planes are handed out at once, with addresses straight into the buffer that the
        // textures read.
        if (!planes || count != format.planeCount)
            return resultInvalidArgument;
        std::copy_n(layouts.begin(), count, planes);
        // Never cleared: after one lock the host may keep the addresses and call unlock after each
        // change.
        everLocked = true;
        return resultOk;
    }

    ResultCode unlockPlanes() override {
        if (!everLocked)
            return resultInvalidArgument;
        return guarded([&] {
            // Managed memory has to be told what the CPU changed before the GPU sees it. The host
            // may have written anywhere, so the whole buffer is named.
            buffer->didModifyRange(0, buffer->length());
            return resultOk;
        });
    }

private:
    bool write(uint32 plane, const MTLRegion& region, const uint8* rows, size_t bytesPerRow) override {
        const PlaneDescription& layout = layouts[plane];
        uint8* firstRow = static_cast<uint8*>(layout.address) + layout.bytesPerRow * region.origin.y;
        // Copied row by row because the source and the buffer may have different strides.
        for (size_t y = 0; y < region.size.height; ++y)
            std::memcpy(firstRow + layout.bytesPerRow * y + layout.bytesPerPixel * region.origin.x,
                        rows + bytesPerRow * y, layout.bytesPerPixel * region.size.width);
        // The range covers full rows from the first one touched, including bytes beside the region
        // that did not change.
        buffer->didModifyRange(firstRow - static_cast<uint8*>(buffer->contents()),
                               layout.bytesPerRow * region.size.height);
        return true;
    }

    IPtr<MTLBuffer> buffer;
    Planes layouts;
    bool everLocked = false;
};

// Sizes and offsets are worked out first, then one buffer is made for all planes, and only then
// can addresses and textures be filled in. For two-plane 4:2:0 at 640 by 480 with 640 bytes per
// row and an alignment of 16, the second plane is 320 by 240 at offset 307200, and the buffer
// takes 460800 bytes.
IPtr<ITexture> createPlanarTexture(const TextureDescription& description, const TextureFormatInfo& format,
                                   MTLDevice& device) {
    const MTLPixelFormat chromaFormat = format.planeCount == 2 ? MTLPixelFormatRG8Unorm : MTLPixelFormatR8Unorm;
    Texture4xxBufferImpl::Planes layouts{};
    layouts[0] = {0, 1, description.bytesPerRow, nullptr, description.width, description.height};
    size_t offsets[kMaxPlanes] = {};
    size_t size = size_t{description.bytesPerRow} * description.height;
    for (uint32 plane = 1; plane < format.planeCount; ++plane) {
        const uint32 pixelSize = format.bytesPerPixelOf(plane);
        const uint32 width = description.width >> format.horizontalShift;
        const uint64 bytesPerRow =
            roundUp(uint64{width} * pixelSize, device.minimumLinearTextureAlignmentForPixelFormat(chromaFormat));
        layouts[plane] = {plane, pixelSize, bytesPerRow, nullptr, width, description.height >> format.verticalShift};
        offsets[plane] = roundUp(size, pixelSize);
        size = offsets[plane] + bytesPerRow * layouts[plane].height;
    }
    auto buffer = device.newBufferWithLength(size, MTLResourceStorageModeManaged);
    if (!buffer)
        return nullptr;
    PlaneTextures textures;
    for (uint32 plane = 0; plane < format.planeCount; ++plane) {
        PlaneDescription& layout = layouts[plane];
        layout.address = static_cast<uint8*>(buffer->contents()) + offsets[plane];
        // The texture is a view of the buffer's memory, so what is written into the buffer needs
        // no upload of its own.
        textures[plane] = buffer->newTextureWithDescriptor(
            {plane == 0 ? format.pixelFormat : chromaFormat, layout.width, layout.height}, offsets[plane],
            layout.bytesPerRow);
        if (!textures[plane])
            return nullptr;
    }
    return makeOwned<Texture4xxBufferImpl>(description, format, std::move(textures), std::move(buffer), layouts);
}

} // namespace

IPtr<ITexture> createVideoTexture(const TextureDescription& description, const TextureFormatInfo& format,
                                  MTLDevice& device) {
    // Packed formats get a texture of their own with staging memory; the others share one buffer
    // between their planes.
    if (!format.isPacked())
        return createPlanarTexture(description, format, device);
    auto texture = device.newTextureWithDescriptor({format.pixelFormat, description.width, description.height});
    return texture ? makeOwned<Texture4xxImpl>(description, format, PlaneTextures{std::move(texture)}) : nullptr;
}

IPtr<ITexture> createTexture4xxFromPlanes(const TextureDescription& description, MTLTexture* const* planes,
                                          uint32 planeCount) {
    // The description is checked here, as the planes come from the host. Textures of several
    // planes made this way refuse locks and take new pixels through `updatePlanes` alone.
    const TextureFormatInfo* format = makeableFormat(description);
    if (!format || !planes || planeCount != format->planeCount)
        return nullptr;
    PlaneTextures textures;
    for (uint32 plane = 0; plane < planeCount; ++plane) {
        if (!planes[plane])
            return nullptr;
        textures[plane] = share(planes[plane]);
    }
    return makeOwned<Texture4xxImpl>(description, *format, std::move(textures));
}

} // namespace Korvalune::Graphics::Metal
