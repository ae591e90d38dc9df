/*
 * Builds paths and reports on them, with coordinates passing through an optional transform on
 * their way into the figures of the path object. The calls that add to a path go through `edit`,
 * which ignores a null path and runs the change under `guarded`. The reading calls accept null as
 * well: applying does nothing, and the bounds are `CGRectNull`.
 */
#include "platform/drawing/Conversions.h"
#include "platform/drawing/PathObject.h"
#include "platform/foundation/Guarded.h"

#include <numbers>

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;

template <typename Edit>
void edit(CGMutablePathRef path, Edit body) {
    if (path)
        guarded([&] { body(path->figures); });
}

Raster::Point mapped(const CGAffineTransform* m, CGFloat x, CGFloat y) {
    return toPoint(m ? CGPointApplyAffineTransform({x, y}, *m) : CGPoint{x, y});
}

/// How far an arc turns in its direction: at most once round.
double arcSweep(double startAngle, double endAngle, bool clockwise) {
    // Measured as positive in either direction; the sign for clockwise comes back at the end.
    double sweep = clockwise ? startAngle - endAngle : endAngle - startAngle;
    // `fmod` keeps the sign, so a negative turn ends up above zero and at most at a full turn.
    // Clockwise from 0 to pi/2 starts as -pi/2, becomes 3pi/2 and is returned as -3pi/2.
    if (sweep < 0)
        sweep = kFullTurn + std::fmod(sweep, kFullTurn);
    // Angles further apart than a full turn go round once: 0 to 5pi, not clockwise, sweeps 2pi.
    sweep = std::min(sweep, kFullTurn);
    return clockwise ? -sweep : sweep;
}

} // namespace

CGMutablePathRef CGPathCreateMutable() {
    return guarded([] { return new CGPath; });
}

void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    edit(path, [&](Raster::Path& figures) { figures.moveTo(mapped(m, x, y)); });
}

void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y) {
    edit(path, [&](Raster::Path& figures) { figures.lineTo(mapped(m, x, y)); });
}

void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat controlX, CGFloat controlY,
                               CGFloat x, CGFloat y) {
    edit(path, [&](Raster::Path& figures) { figures.quadTo(mapped(m, controlX, controlY), mapped(m, x, y)); });
}

void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat control1X, CGFloat control1Y,
                           CGFloat control2X, CGFloat control2Y, CGFloat x, CGFloat y) {
    edit(path, [&](Raster::Path& figures) {
        figures.cubicTo(mapped(m, control1X, control1Y), mapped(m, control2X, control2Y), mapped(m, x, y));
    });
}

void CGPathAddArc(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y, CGFloat radius,
                  CGFloat startAngle, CGFloat endAngle, bool clockwise) {
    // Maps the unit circle: scaled by the radius, moved to the centre, then passed through `m`,
    // which may turn it into an ellipse. With radius 5, centre (10, 20) and no `m`, the unit point
    // (1, 0) lands at (15, 20).
    const Raster::Matrix circle = Raster::Matrix{radius, 0, 0, radius, x, y}.then(toMatrix(m));
    // Tested before the edit, so a refused arc leaves the path unchanged.
    if (circle.isFinite() && Raster::isDrawable({startAngle, endAngle}))
        edit(path, [&](Raster::Path& figures) {
            figures.addArc(startAngle, arcSweep(startAngle, endAngle, clockwise), circle);
        });
}

void CGPathAddPath(CGMutablePathRef path, const CGAffineTransform* m, CGPathRef other) {
    if (other)
        edit(path, [&](Raster::Path& figures) { figures.addPath(other->figures, toMatrix(m)); });
}

void CGPathCloseSubpath(CGMutablePathRef path) {
    edit(path, [](Raster::Path& figures) { figures.close(); });
}

void CGPathApply(CGPathRef path, void* info, CGPathApplierFunction function) {
    if (!path || !function)
        return;
    guarded([&] {
        // A copy, because the function may add to the path that it is shown.
        const Raster::Path figures = path->figures;
        figures.forEach([&](Raster::Verb verb, const Raster::Point* from) {
            CGPoint points[3] = {};
            std::transform(from, from + pointCount(verb), points, toCGPoint);
            // The cast below needs the verbs to be numbered like the public element types; this
            // checks the last of them.
            static_assert(static_cast<int>(Raster::Verb::close) == kCGPathElementCloseSubpath);
            // The element and its points live only for this step, so the function must copy what
            // it wants to keep.
            const CGPathElement element{static_cast<CGPathElementType>(verb), points};
            function(info, &element);
        });
    });
}

CGRect CGPathGetBoundingBox(CGPathRef path) {
    return path ? toRect(path->figures.controlBounds()) : CGRectNull;
}

CGRect CGPathGetPathBoundingBox(CGPathRef path) {
    return path ? toRect(path->figures.curveBounds()) : CGRectNull;
}
