/*
 * Draws lines, rectangles, ellipses, paths, triangle meshes, gradients and prepared batches into
 * the device's CoreGraphics context. The entry points run their work inside guardedOperation and,
 * gradients aside, paint with the pen and colours that the context already carries. Lines and
 * framed rectangles are first moved onto the pixel grid when snapsToPixels says so; the other
 * shapes go through as given. Both gradient methods share drawGradient, which clips to the path
 * and leaves the painting itself to a callback.
 */
#include "graphics/Conversions.h"
#include "graphics/IFastBatches.h"
#include "graphics/IGradient.h"
#include "graphics/IGraphicsPath.h"
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/SavedGState.h"

#include <cmath>

namespace Korvalune::Graphics {

namespace {

// Three corners of x and y each.
constexpr uint32 kFloatsPerTriangle = 6;
// Two points make a line, so this must stay even: an odd value would split a pair between two
// strokes.
constexpr int32 kPointsPerStroke = 8;
// Carries the end colours on past both ends, so that a gradient shorter than its shape still
// covers the whole clip.
constexpr CGGradientDrawingOptions kExtendBothEnds =
    kCGGradientDrawsBeforeStartLocation | kCGGradientDrawsAfterEndLocation;

// The casts in drawFastLines and drawFastRects rest on this, and also on the fields standing in
// the same order, which equal sizes alone do not show.
static_assert(sizeof(CGPoint) == sizeof(VPoint<double>) && sizeof(CGRect) == sizeof(VRect<double>),
              "batches hand their memory to CoreGraphics as it is");

struct Line {
    VPoint<double> start, end;
};

// The fraction is dropped first: a pen of 1.5 counts as 1 and is odd, while 0.5 counts as 0 and is
// even.
bool isOdd(double penWidth) {
    return std::fabs(std::fmod(std::trunc(penWidth), 2)) == 1;
}

double pixelCenter(double coordinate) {
    return std::floor(coordinate) + 0.5;
}

/// Moves a line's ends so that a pen of whole pixels covers whole pixels.
Line snapToPixels(const Line& line, bool oddWidth, bool dashed) {
    const bool horizontal = line.start.y == line.end.y;
    const bool vertical = line.start.x == line.end.x;
    // A line that runs towards smaller coordinates is turned round, so that the floor goes to its
    // smaller end and the ceil to its larger one. Otherwise rounding would shorten it. A slanted
    // line is not turned.
    const bool backwards = (horizontal && line.start.x > line.end.x) || (vertical && line.start.y > line.end.y);
    const VPoint<double>& first = backwards ? line.end : line.start;
    const VPoint<double>& last = backwards ? line.start : line.end;

    // A slanted line keeps these values, with both ends in the middle of their pixels.
    VPoint<double> p{pixelCenter(first.x), pixelCenter(first.y)};
    VPoint<double> q{pixelCenter(last.x), pixelCenter(last.y)};
    // With an odd pen, (2.3, 5.2) to (10.6, 5.2) becomes (2, 5.5) to (11, 5.5), centred on row 5.
    // An even pen has to straddle the boundary between two rows, so its y becomes 6.
    if (horizontal) {
        p.x = std::floor(first.x);
        q.x = std::ceil(last.x);
        if (!oddWidth)
            p.y = q.y = std::floor(first.y) + 1;
    }
    if (vertical) {
        // The y values are taken from the line itself and not from the sorted ends, which undoes
        // the turning above for a dashed line.
        if (dashed) {
            // The pattern starts at the caller's start.
            p.y = std::floor(line.start.y);
            q.y = pixelCenter(line.end.y);
            std::swap(p.x, q.x);
        } else {
            q.y = std::ceil(last.y);
        }
        // The x is a pixel centre already, so another half puts an even pen on the boundary
        // between two columns: 3.2 became 3.5 and now becomes 4.
        if (!oddWidth)
            p.x = q.x = p.x + 0.5;
    }
    return {p, q};
}

} // namespace

ResultCode QDrawDevice::drawLine(const VPoint<double>& start, const VPoint<double>& end) {
    return guardedOperation([&] {
        Line line{start, end};
        if (snapsToPixels())
            line = snapToPixels(line, isOdd(state.penWidth), state.lineStyle.dashCount > 0);
        CGContextMoveToPoint(context, line.start.x, line.start.y);
        CGContextAddLineToPoint(context, line.end.x, line.end.y);
        CGContextDrawPath(context, kCGPathStroke);
        return resultOk;
    });
}

ResultCode QDrawDevice::drawRect(const VRect<double>& rect, DrawMode mode) {
    return guardedOperation([&] {
        CGRect shape = toCG(rect);
        // A fill has no pen to align, so the rectangle keeps its exact edges.
        if (mode == kFill) {
            CGContextFillRect(context, shape);
            return resultOk;
        }
        // An odd pen is sharp when its middle runs through pixel centres. Only the origin moves
        // and the size stays: a rectangle at (10, 20) is framed from (10.5, 20.5).
        if (snapsToPixels() && isOdd(state.penWidth))
            shape.origin = {pixelCenter(rect.x), pixelCenter(rect.y)};
        if (mode == kFrame) {
            CGContextStrokeRect(context, shape);
        } else {
            CGContextBeginPath(context);
            CGContextAddRect(context, shape);
            CGContextDrawPath(context, toPathDrawingMode(mode));
        }
        return resultOk;
    });
}

ResultCode QDrawDevice::drawEllipse(const VRect<double>& rect, DrawMode mode) {
    return guardedOperation([&] {
        CGContextBeginPath(context);
        CGContextAddEllipseInRect(context, toCG(rect));
        CGContextDrawPath(context, toPathDrawingMode(mode));
        return resultOk;
    });
}

ResultCode QDrawDevice::drawPath(IGraphicsPath* path, DrawMode drawMode, const VTransform<double>* matrix) {
    return guardedOperation([&] {
        const auto quartzPath = query<IQuartzGraphicsPath>(path);
        if (!quartzPath)
            return resultInvalidArgument;
        CGPathRef shape = quartzPath->getCGPath();
        // An object of the right kind that yields no path is an internal error here, whereas
        // drawGradient reports it as an invalid argument.
        if (!shape)
            return resultInternalError;
        IPtr<CGPath> moved;
        // The matrix goes into a copy of the path and not into the context, so it moves the
        // figures without scaling the pen.
        if (matrix) {
            moved = adopt(CGPathCreateMutable());
            if (!moved)
                return resultOutOfMemory;
            const CGAffineTransform transform = toCG(*matrix);
            CGPathAddPath(moved.get(), &transform, shape);
            shape = moved.get();
        }
        CGContextBeginPath(context);
        CGContextAddPath(context, shape);
        CGContextDrawPath(context, toPathDrawingMode(drawMode));
        return resultOk;
    });
}

ResultCode QDrawDevice::clearRect(const VRect<double>& rect) {
    return guardedOperation([&] {
        CGContextClearRect(context, toCG(rect));
        return resultOk;
    });
}

ResultCode QDrawDevice::fillMesh(const float* coordinates, uint32 count) {
    return guardedOperation([&] {
        // The count is in floats, not triangles: 12 is two triangles and 7 is refused. The loop
        // below ends on an exact pointer match, so a remainder would make it run past the end. A
        // null pointer is accepted with a count of 0.
        if (count % kFloatsPerTriangle != 0 || (!coordinates && count > 0))
            return resultInvalidArgument;
        CGContextBeginPath(context);
        for (const float* corners = coordinates; corners != coordinates + count; corners += kFloatsPerTriangle) {
            CGContextMoveToPoint(context, corners[0], corners[1]);
            CGContextAddLineToPoint(context, corners[2], corners[3]);
            CGContextAddLineToPoint(context, corners[4], corners[5]);
            CGContextAddLineToPoint(context, corners[0], corners[1]);
        }
        // The triangles are filled as one path, so an edge shared by two neighbours is not blended
        // twice.
        CGContextDrawPath(context, kCGPathFill);
        return resultOk;
    });
}

// Fills the path, its outline or both with a gradient; the callers supply the guard and a paint
// callback that draws the stops into the prepared clip.
template <typename Paint>
ResultCode QDrawDevice::drawGradient(IGraphicsPath* path, IGradient* gradient, const VTransform<double>* matrix,
                                     DrawMode drawMode, double opacity, Paint paint) {
    const auto quartzPath = query<IQuartzGraphicsPath>(path);
    const auto quartzGradient = query<CGGradient>(gradient);
    if (!quartzPath || !quartzGradient || !quartzPath->getCGPath() || !quartzGradient->getCGGradient())
        return resultInvalidArgument;

    // The fill comes first, so that the frame lies on top of it.
    for (const DrawMode pass : {kFill, kFrame}) {
        if (!(drawMode & pass))
            continue;
        // A clip can only narrow, so each pass needs a state of its own. Without it the frame
        // would be cut down to the inside of the fill, and the matrix would apply twice.
        const SavedGState saved{context};
        CGContextBeginPath(context);
        CGContextAddPath(context, quartzPath->getCGPath());
        if (pass == kFrame)
            CGContextReplacePathWithStrokedPath(context);
        // Clipping to nothing leaves the clip as it is, and the gradient would cover the whole device.
        if (CGRectIsNull(CGContextGetPathBoundingBox(context)))
            continue;
        // The path is in place already, so the matrix moves only the gradient.
        if (matrix)
            CGContextConcatCTM(context, toCG(*matrix));
        (drawMode & kEvenOdd ? CGContextEOClip : CGContextClip)(context);
        // An opacity of 1 or more leaves the context's alpha as it is.
        if (opacity < 1)
            CGContextSetAlpha(context, opacity);
        paint(quartzGradient->getCGGradient());
    }
    return resultOk;
}

ResultCode QDrawDevice::drawLinearGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& startPoint,
                                           const VPoint<double>& endPoint, const VTransform<double>* matrix,
                                           DrawMode drawMode, double opacity) {
    return guardedOperation([&] {
        return drawGradient(path, gradient, matrix, drawMode, opacity, [&](CGGradientRef stops) {
            CGContextDrawLinearGradient(context, stops, toCG(startPoint), toCG(endPoint), kExtendBothEnds);
        });
    });
}

ResultCode QDrawDevice::drawRadialGradient(IGraphicsPath* path, IGradient* gradient, const VPoint<double>& centerPoint,
                                           const VPoint<double>& innerPoint, const VTransform<double>* matrix,
                                           DrawMode drawMode, double radius, double opacity) {
    return guardedOperation([&] {
        return drawGradient(path, gradient, matrix, drawMode, opacity, [&](CGGradientRef stops) {
            // The gradient grows from a circle of radius 0 at the inner point to the full circle
            // round the centre, so an inner point off the centre shifts the highlight.
            CGContextDrawRadialGradient(context, stops, toCG(innerPoint), 0, toCG(centerPoint), radius,
                                        kExtendBothEnds);
        });
    });
}

// The detached reference passes to the caller, who has to release it.
IFastLines* QDrawDevice::createFastLines(int32 capacity) {
    return guardedOperation([&] { return fastBatches.createLines(capacity); }).detach();
}

IFastRects* QDrawDevice::createFastRects(int32 capacity) {
    return guardedOperation([&] { return fastBatches.createRects(capacity); }).detach();
}

ResultCode QDrawDevice::drawFastLines(IFastLines* lines) {
    return guardedOperation([&] {
        const auto batch = query<IQuartzFastLines>(lines);
        if (!batch)
            return resultInvalidArgument;
        const auto* points = reinterpret_cast<const CGPoint*>(batch->getPoints());
        // This counts points, two to a line: 20 points go out as strokes of 8, 8 and 4.
        const int32 count = batch->getPointCount();
        // A few lines at a time keep each stroke's bounds small.
        for (int32 first = 0; first < count; first += kPointsPerStroke)
            CGContextStrokeLineSegments(context, points + first, std::min(count - first, kPointsPerStroke));
        return resultOk;
    });
}

ResultCode QDrawDevice::drawFastRects(IFastRects* rects, DrawMode drawMode) {
    return guardedOperation([&] {
        const auto batch = query<IQuartzFastRects>(rects);
        if (!batch)
            return resultInvalidArgument;
        CGContextBeginPath(context);
        // The rectangles form one path, so a translucent fill does not darken where they overlap.
        CGContextAddRects(context, reinterpret_cast<const CGRect*>(batch->getRects()), batch->getRectCount());
        CGContextDrawPath(context, toPathDrawingMode(drawMode));
        return resultOk;
    });
}

} // namespace Korvalune::Graphics
