/*
 * Describes, creates and draws textures whose memory the host can fill directly. A host asks for a
 * layout in device pixels, creates a texture from it, writes the pixels between lock and unlock,
 * and then has it drawn. While CoreGraphics may read the memory, a DrawRecord keeps the texture
 * alive and locked; its finish function unlocks the texture and then tells the host.
 */
#include "graphics/Conversions.h"
#include "graphics/quartz/BitmapInfo.h"
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/QuartzDrawDeviceTexture.h"
#include "graphics/quartz/SavedGState.h"
#include "platform/foundation/NSLog.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace Korvalune::Graphics {

namespace {

constexpr uint32 kTextureAlignment = 32;
constexpr uint64 kBytesPerPixel = 4;
constexpr uint64 kMaxTextureBytes = std::numeric_limits<uint32>::max();

/// A texture that is locked for drawing, until CoreGraphics lets go of its memory.
struct DrawRecord {
    // CoreGraphics calls this when it releases the data provider, which hands ownership of the
    // record back. The unlock comes before the callback, so the host can lock the texture again
    // from inside it.
    static void finish(void* info, const void*, size_t) {
        const std::unique_ptr<DrawRecord> record{static_cast<DrawRecord*>(info)};
        record->texture->unlock();
        if (record->callback)
            record->callback(record->texture.get(), record->context);
    }

    IPtr<IDrawDeviceTextureV2::ITexture> texture;
    // Stays null until the draw has succeeded, so a failed draw releases the texture without
    // calling the host.
    IDrawDeviceTextureV2::ReleaseCallback callback = nullptr;
    void* context = nullptr;
};

bool isTextureFormat(PixelFormat format) {
    return format == kARGB || format == kBGRA;
}

// Drops the fraction, so 10.9 gives 10. Negative lengths and NaN give 0, and lengths too large for
// the type are clamped, because converting them directly would be undefined.
uint32 truncatedPixels(double length) {
    return length > 0 ? static_cast<uint32>(std::min(length, double{std::numeric_limits<uint32>::max()})) : 0;
}

/// The scale along one axis; a length of 0 is measured as one unit.
double measured(uint32 length) {
    return std::max(length, 1u);
}

void logPartialDraw() {
    NSLog("Drawing parts of Memory Textures are not yet supported with the Quartz backend.");
}

} // namespace

ResultCode QDrawDevice::getTextureDescription(uint32 width, uint32 height, PixelFormat pixelFormat, uint64,
                                              TextureDescription& description) {
    return guardedOperation([&] {
        if (!isTextureFormat(pixelFormat))
            return resultInvalidArgument;
        // The scale is measured on the first call and then kept, so later descriptions agree with
        // earlier ones even if the context's transform has changed.
        if (!textureScale) {
            // At least one unit is measured, since a size of 0 would make the divisions below 0 by
            // 0.
            const CGSize units{measured(width), measured(height)};
            const CGSize pixels = CGContextConvertSizeToDeviceSpace(context, units);
            // A context whose y grows the other way measures a negative length; a texture's rows run down whatever the
            // context, so only the magnitude is a scale.
            textureScale = {static_cast<float>(std::abs(pixels.width) / units.width),
                            static_cast<float>(std::abs(pixels.height) / units.height)};
        }
        // Rows are rounded up to the alignment: a width of 101 at scale 2 is 202 pixels or 808
        // bytes, which becomes 832. The sum is done in 64 bits, so the limit check below sees the
        // true value.
        const uint32 pixelWidth = truncatedPixels(width * double{textureScale->x});
        const uint64 bytesPerRow =
            (pixelWidth * kBytesPerPixel + kTextureAlignment - 1) / kTextureAlignment * kTextureAlignment;
        if (bytesPerRow > kMaxTextureBytes)
            return resultInvalidArgument;
        description = {.width = pixelWidth,
                       .height = truncatedPixels(height * double{textureScale->y}),
                       .bytesPerRow = static_cast<uint32>(bytesPerRow),
                       .alignment = kTextureAlignment,
                       .pixelFormat = kBGRA,
                       .premultiplied = 1,
                       .scaleX = textureScale->x,
                       .scaleY = textureScale->y};
        return resultOk;
    });
}

ResultCode QDrawDevice::createTexture(const TextureDescription& description, ITexture** texture) {
    return guardedOperation([&] {
        // The description comes from the caller and may differ from what getTextureDescription
        // gave, so a row must still hold its pixels and the whole must fit the byte limit.
        if (!texture || !isTextureFormat(description.pixelFormat) ||
            description.bytesPerRow < description.width * kBytesPerPixel ||
            uint64{description.height} * description.bytesPerRow > kMaxTextureBytes)
            return resultInvalidArgument;
        auto made = guardedOperation([&] { return QuartzDrawDeviceTexture::create(description); });
        if (!made)
            return resultOutOfMemory;
        *texture = made.detach();
        return resultOk;
    });
}

ResultCode QDrawDevice::drawTexture(ITexture* texture, const VRect<double>& sourceRect, const VRect<double>& destRect,
                                    double alpha, ReleaseCallback callback, void* callbackContext) {
    return guardedOperation([&] {
        if (!query<IQuartzDrawDeviceTexture>(texture))
            return resultInvalidArgument;
        TextureDescription layout{};
        void* address = nullptr;
        uint64 size = 0;
        // Locking fails while an earlier draw or the host still holds the texture.
        if (texture->getDescription(layout) != resultOk || texture->lock(&address, &size) != resultOk)
            return resultFalse;

        auto* record = new (std::nothrow) DrawRecord{share(texture)};
        const auto provider =
            adopt(record ? CGDataProviderCreateWithData(record, address, size, DrawRecord::finish) : nullptr);
        // Without a provider nothing will call finish, so the record and the lock are undone by
        // hand. From here on the provider owns the record.
        if (!provider) {
            delete record;
            texture->unlock();
            return resultOutOfMemory;
        }
        const auto image = adopt(CGImageCreate(layout.width, layout.height, 8, 32, layout.bytesPerRow, colorSpace.get(),
                                               toBitmapInfo(layout.pixelFormat, layout.premultiplied != 0),
                                               provider.get(), nullptr, false, kCGRenderingIntentDefault));
        // Leaving here releases the provider, whose finish unlocks the texture.
        if (!image)
            return resultOutOfMemory;

        const bool drawn = ranWhole([&] {
            // A mismatch is only logged; the whole texture is still drawn into the destination. At
            // scale 2, a texture 200 pixels wide matches a source width of 200 and a destination
            // width of 100.
            if (truncatedPixels(sourceRect.width) != layout.width ||
                truncatedPixels(sourceRect.height) != layout.height)
                logPartialDraw();
            if (sourceRect.width != destRect.width * layout.scaleX ||
                sourceRect.height != destRect.height * layout.scaleY)
                logPartialDraw();
            const SavedGState saved{context};
            // CoreGraphics puts an image's first row at the greater y of its rectangle. With axis
            // and rectangle both mirrored, that row lands at the destination's own y.
            CGContextScaleCTM(context, 1, -1);
            CGContextSetAlpha(context, alpha);
            CGContextDrawImage(context, flipped(toCG(destRect)), image.get());
        });
        // The host hears only of draws that reached CoreGraphics whole; one that failed for want of memory answers
        // so, and the host keeps its texture. The record goes with the image, at the end of this call.
        if (!drawn)
            return resultOutOfMemory;
        // The image still holds the provider, and so the record, which makes this pointer valid
        // until the image goes.
        record->callback = callback;
        record->context = callbackContext;
        return resultOk;
    });
}

} // namespace Korvalune::Graphics
