/*
 * Builds the context's current path and answers its bounds and current point. Points are mapped to
 * pixels by the matrix in force when they are added, so a later change of transform does not move
 * them. The two queries go back through the inverse of the matrix in force when they are called,
 * which may be a different one.
 */
#include "platform/drawing/ContextObject.h"
#include "platform/drawing/Conversions.h"
#include "platform/drawing/PathObject.h"

using namespace Korvalune::Platform;

namespace {

/// A stroke that is kept as a path may be measured as well as painted, so it is right this far around the target.
constexpr int kStrokedPathMargin = 4096;

} // namespace

void CGContextBeginPath(CGContextRef context) {
    if (context)
        context->path.clear();
}

void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y) {
    withContext(context, [&] { context->path.moveTo(context->toPixels().map(Raster::Point{x, y})); });
}

void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y) {
    withContext(context, [&] { context->path.lineTo(context->toPixels().map(Raster::Point{x, y})); });
}

void CGContextAddRect(CGContextRef context, CGRect rect) {
    CGContextAddRects(context, &rect, 1);
}

void CGContextAddRects(CGContextRef context, const CGRect* rects, size_t count) {
    withContext(context, [&] {
        const Raster::Matrix toPixels = context->toPixels();
        // A null array counts as empty, whatever the count says.
        for (const CGRect& rect : std::span(rects, rects ? count : 0)) {
            // One bad rectangle must not take the others with it.
            const Raster::Box box = toBox(rect);
            // Two opposite corners hold all four edges, so testing these two covers the whole box.
            if (Raster::isDrawable({box.left, box.top}) && Raster::isDrawable({box.right, box.bottom}))
                context->path.addRect(box, toPixels);
        }
    });
}

void CGContextAddEllipseInRect(CGContextRef context, CGRect rect) {
    withContext(context, [&] { context->path.addEllipse(toBox(rect), context->toPixels()); });
}

void CGContextAddPath(CGContextRef context, CGPathRef path) {
    if (path)
        withContext(context, [&] { context->path.addPath(path->figures, context->toPixels()); });
}

void CGContextReplacePathWithStrokedPath(CGContextRef context) {
    withContext(context, [&] {
        Raster::Path& path = context->path;
        if (path.isEmpty())
            return;
        // The end point has to be read before the path is cleared below, as it may be needed to
        // fill an empty result.
        const Raster::Point end = path.currentPoint();
        const Raster::Path& outline =
            context->stroker.stroke(path, context->state.stroke, context->toPixels(), context->antialiases(),
                                    context->target.bounds().grown(kStrokedPathMargin));
        path.clear();
        // The outline is in pixels already, so it is added with the default matrix and not mapped
        // a second time.
        path.addPath(outline, {});
        // A stroke that covers nothing must hide everything as a clip, which an empty path would not.
        if (path.isEmpty())
            path.moveTo(end);
    });
}

CGRect CGContextGetPathBoundingBox(CGContextRef context) {
    const auto toUser = context ? context->toPixels().inverse() : std::nullopt;
    if (!toUser || !context->path.isDrawable())
        return CGRectNull;
    Raster::Box bounds;
    // Each point is mapped back on its own, because mapping the pixel box back would inflate it:
    // for a square of side 1 turned by 45 degrees it would give a side of 2. Control points count
    // too, so the box can be larger than the curve itself.
    context->path.forEach([&](Raster::Verb verb, const Raster::Point* points) {
        for (Raster::Point point : std::span(points, pointCount(verb)))
            bounds.add(toUser->map(point));
    });
    return toRect(bounds);
}

CGPoint CGContextGetPathCurrentPoint(CGContextRef context) {
    const auto toUser = context ? context->toPixels().inverse() : std::nullopt;
    // A null context, a matrix without inverse and an empty path all give (0, 0), which a real
    // point at the origin gives as well.
    return toUser && !context->path.isEmpty() ? toCGPoint(toUser->map(context->path.currentPoint())) : CGPoint{};
}
