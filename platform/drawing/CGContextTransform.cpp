/*
 * Changes the transform in the context's state and converts rectangles and sizes between user and
 * device space. The conversions use toPixels(), while the queries for the transform answer the
 * state's own.
 */
#include "platform/drawing/ContextObject.h"
#include "platform/drawing/Conversions.h"

using namespace Korvalune::Platform;

namespace {

// The new matrix acts before the present one: moving by 10 under a scale of 2 puts the origin at
// 20. A product that is not finite is dropped and the old transform stays.
void concatenate(CGContextRef context, const Raster::Matrix& matrix) {
    if (!context)
        return;
    if (const Raster::Matrix product = matrix.then(context->state.transform); product.isFinite())
        context->state.transform = product;
}

} // namespace

void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform) {
    // Undoing the transform with its own inverse sets an exact identity, where the product could
    // be slightly off through rounding.
    if (context && toMatrix(transform) == toMatrix(CGAffineTransformInvert(CGContextGetCTM(context))))
        context->state.transform = {};
    else
        concatenate(context, toMatrix(transform));
}

void CGContextScaleCTM(CGContextRef context, CGFloat x, CGFloat y) {
    concatenate(context, {x, 0, 0, y, 0, 0});
}

void CGContextTranslateCTM(CGContextRef context, CGFloat x, CGFloat y) {
    concatenate(context, {1, 0, 0, 1, x, y});
}

CGAffineTransform CGContextGetCTM(CGContextRef context) {
    return context ? toTransform(context->state.transform) : CGAffineTransformIdentity;
}

CGAffineTransform CGContextGetUserSpaceToDeviceSpaceTransform(CGContextRef context) {
    return CGContextGetCTM(context);
}

CGRect CGContextConvertRectToDeviceSpace(CGContextRef context, CGRect rect) {
    return context ? CGRectApplyAffineTransform(rect, toTransform(context->toPixels())) : rect;
}

CGRect CGContextConvertRectToUserSpace(CGContextRef context, CGRect rect) {
    if (!context)
        return rect;
    const auto toUser = context->toPixels().inverse();
    return toUser ? CGRectApplyAffineTransform(rect, toTransform(*toUser)) : CGRectNull;
}

CGSize CGContextConvertSizeToDeviceSpace(CGContextRef context, CGSize size) {
    if (!context)
        return size;
    // The signs are kept, so a flipped axis turns a positive height into a negative one.
    const Raster::Point mapped = context->toPixels().mapVector({size.width, size.height});
    return {mapped.x, mapped.y};
}
