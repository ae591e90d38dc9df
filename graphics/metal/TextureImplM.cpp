/*
 * Copies a bitmap's pixels into a new texture, first redrawing them through a bitmap context when
 * their layout cannot be relied on. Bitmaps over the side limit are refused, not cut.
 */
#include "graphics/metal/TextureImplM.h"

#include "graphics/BitmapPixelAccess.h"
#include "graphics/IQuartz.h"
#include "graphics/quartz/BitmapImage.h"
#include "graphics/quartz/BitmapInfo.h"
#include "graphics/quartz/ColorSpace.h"

namespace Korvalune::Graphics::Metal {

IPtr<IMetalTexture> createTextureFromBitmap(IBitmap* bitmap, MTLDevice& device) {
    const BitmapPixelAccess pixels{bitmap, IBitmap::kLockPremultiplied};
    if (!pixels.pixel || pixels.width > kMaxTextureSide || pixels.height > kMaxTextureSide)
        return nullptr;
    auto texture = device.newTextureWithDescriptor({.width = pixels.width, .height = pixels.height});
    if (!texture)
        return nullptr;

    const void* rows = pixels.pixel;
    size_t bytesPerRow = pixels.accessor->getBytesPerRow();
    // Declared out here because `rows` may point into this context's memory until the upload is
    // done.
    IPtr<CGContext> converted;
    // A host's memory may be in any order and may have straight alpha; only the bitmap's image knows both.
    if (const auto external = query<IQBitmap>(bitmap) ? nullptr : query<IQuartzBitmap>(bitmap)) {
        // A row size of 0 lets CoreGraphics choose the stride, which is why it is read back below.
        converted = adopt(CGBitmapContextCreate(nullptr, pixels.width, pixels.height, 8, 0, getDefaultColorSpace(),
                                                toBitmapInfo(kBGRA, true)));
        if (!converted)
            return nullptr;
        CGContextDrawImage(converted.get(), CGRectMake(0, 0, pixels.width, pixels.height),
                           copyImageOf(external.get()).get());
        rows = CGBitmapContextGetData(converted.get());
        bytesPerRow = CGBitmapContextGetBytesPerRow(converted.get());
    }
    // The bytes are copied during this call, so the pixel access and the context may end with the
    // function.
    if (!texture->replaceRegion({{}, {pixels.width, pixels.height}}, rows, bytesPerRow))
        return nullptr;
    return makeOwned<TextureImplM>(std::move(texture));
}

} // namespace Korvalune::Graphics::Metal
