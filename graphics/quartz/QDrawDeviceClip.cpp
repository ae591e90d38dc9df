#include "graphics/Conversions.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/quartz/BitmapImage.h"
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/SavedGState.h"

#include <cmath>

namespace Korvalune::Graphics {

QDrawDevice::Clip::Relation QDrawDevice::Clip::locate(const Clip& other) const {
    VRect<double> bounds = other.rect;
    bool fillsItsBounds = true;
    if (other.transform != transform) {
        // Our rectangle is upright in our own space, so there the other's bounds tell whether it is inside.
        if (!std::isnormal(transform.m0 * transform.m3 - transform.m1 * transform.m2))
            return Relation::outside;
        const VTransform<double> intoOurs = fromCG(CGAffineTransformInvert(toCG(transform))) * other.transform;
        transformRect(bounds, intoOurs);
        fillsItsBounds = intoOurs.m1 == 0 && intoOurs.m2 == 0;
    }
    if (fillsItsBounds && CGRectEqualToRect(toCG(rect), toCG(bounds)))
        return Relation::equal;
    return CGRectContainsRect(toCG(rect), toCG(bounds)) ? Relation::inside : Relation::outside;
}

/// A context's clip only narrows, so a wider one starts from the last saved state. The transform is kept.
void QDrawDevice::returnToSavedClip() {
    const CGAffineTransform wanted = CGContextGetCTM(context);
    CGContextRestoreGState(context);
    CGContextSaveGState(context);
    const CGAffineTransform saved = CGContextGetCTM(context);
    if (fromCG(saved) != fromCG(wanted)) {
        CGContextConcatCTM(context, CGAffineTransformInvert(saved));
        CGContextConcatCTM(context, wanted);
    }
    applyState();
}

ResultCode QDrawDevice::setClip(const VRect<double>& rect) {
    return guardedOperation([&] {
        const Clip clip{rect, state.transform};
        const auto relation = state.maskBitmap ? Clip::Relation::outside : state.clip.locate(clip);
        if (relation == Clip::Relation::equal)
            return resultOk;
        if (relation == Clip::Relation::outside || state.pathClipActive) {
            returnToSavedClip();
            state.maskBitmap.reset();
        }
        CGContextClipToRect(context, toCG(rect));
        state.clip = clip;
        return resultOk;
    });
}

ResultCode QDrawDevice::setClippingMask(IBitmap* bitmap, const VRect<double>& target, IGraphicsPath* path,
                                        bool pathEvenOdd) {
    return guardedOperation([&] {
        const auto quartzPath = query<IQuartzGraphicsPath>(path);
        const auto mask = query<IQuartzBitmap>(bitmap);
        if (!quartzPath && !mask)
            return resultInvalidArgument;

        Clip clip{target, state.transform};
        if (path && target.width == 0 && target.height == 0) {
            clip.rect = {};
            path->getBounds(clip.rect);
        }
        if (state.clip.locate(clip) == Clip::Relation::outside)
            returnToSavedClip();

        if (quartzPath) {
            CGContextAddPath(context, quartzPath->getCGPath());
            // Clipping to no path at all would leave the clip as it is, where a path without figures covers nothing.
            if (CGRectIsNull(CGContextGetPathBoundingBox(context)))
                CGContextClipToRect(context, CGRect{});
            else
                (pathEvenOdd ? CGContextEOClip : CGContextClip)(context);
        }
        if (mask) {
            // Flipping twice is exact for every number, which translating there and back is not.
            CGContextScaleCTM(context, 1, -1);
            CGContextClipToMask(context, flipped(toCG(clip.rect)), copyImageOf(mask.get()).get());
            CGContextScaleCTM(context, 1, -1);
        }
        state.pathClipActive = quartzPath != nullptr;
        state.maskBitmap = mask ? share(bitmap) : nullptr;
        state.clip = clip;
        return resultOk;
    });
}

} // namespace Korvalune::Graphics
