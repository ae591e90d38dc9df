/*
 * Draws bitmaps in part, stretched or tiled by asking the bitmap itself to paint into the context.
 * CoreGraphics draws images upright where y grows upwards, while the device's y grows downwards,
 * so y is flipped first and the rectangles are given in flipped coordinates. A SavedGState takes
 * back the flip, the clip and the alpha at the end of the scope.
 */
#include "graphics/Conversions.h"
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/SavedGState.h"

namespace Korvalune::Graphics {

ResultCode QDrawDevice::drawBitmap(IBitmap* bitmap, const VRect<double>& sourceRect, const VPoint<double>& destPoint,
                                   double alpha) {
    return drawBitmapExt2(bitmap, sourceRect, destPoint, 1, alpha);
}

ResultCode QDrawDevice::drawBitmapExt2(IBitmap* bitmap, const VRect<double>& sourceRect,
                                       const VPoint<double>& destPoint, double scaleFactor, double alpha) {
    return guardedOperation([&] {
        const auto drawer = query<IQuartzBitmapDrawer>(bitmap);
        // The negated test rejects NaN as well as 0, before the divisions below.
        if (!drawer || !(scaleFactor > 0))
            return resultInvalidArgument;
        const VSize<double> pixels = bitmap->getSize();
        const double width = pixels.width / scaleFactor;
        const double height = pixels.height / scaleFactor;

        // The whole bitmap is placed so that the source's origin lands on the point, and the rest is clipped away.
        const SavedGState saved{context};
        // Given in the device's own coordinates, so it has to come before the flip.
        if (sourceRect.width != width || sourceRect.height != height)
            CGContextClipToRect(context, CGRectMake(destPoint.x, destPoint.y, sourceRect.width, sourceRect.height));
        CGContextScaleCTM(context, 1, -1);
        CGContextSetAlpha(context, alpha);
        // For source y 20, destination y 100 and height 50 the rectangle runs from -130 to -80.
        // Unflipped that is 80 to 130, which puts the source's y 20 at 100.
        drawer->draw(context, {destPoint.x - sourceRect.x, sourceRect.y - destPoint.y - height, width, height},
                     cacheOwner, colorSpace.get());
        return resultOk;
    });
}

ResultCode QDrawDevice::drawBitmapStretched(IBitmap* bitmap, const VRect<double>& destRect, double alpha) {
    return guardedOperation([&] {
        const auto drawer = query<IQuartzBitmapDrawer>(bitmap);
        if (!drawer)
            return resultInvalidArgument;
        const SavedGState saved{context};
        CGContextScaleCTM(context, 1, -1);
        CGContextSetAlpha(context, alpha);
        // The whole bitmap fills the rectangle, so nothing needs clipping.
        drawer->draw(context, fromCG(flipped(toCG(destRect))), cacheOwner, colorSpace.get());
        return resultOk;
    });
}

ResultCode QDrawDevice::fillRectWithBitmap(const VRect<double>& destRect, IBitmap* bitmap, double alpha) {
    return guardedOperation([&] {
        const auto drawer = query<IQuartzBitmapDrawer>(bitmap);
        if (!drawer)
            return resultInvalidArgument;
        const SavedGState saved{context};
        CGContextScaleCTM(context, 1, -1);
        // Comes after the flip, hence the minus for y. It moves the origin to the rectangle's top
        // left corner, where a tile edge then falls; the rectangle itself reaches from -height up
        // to 0.
        CGContextTranslateCTM(context, destRect.x, -destRect.y);
        CGContextSetAlpha(context, alpha);
        drawer->drawTiled(context, {0, -destRect.height, destRect.width, destRect.height});
        return resultOk;
    });
}

} // namespace Korvalune::Graphics
