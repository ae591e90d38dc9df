/*
 * Appends figures, arcs and whole paths to a CoreGraphics path and folds the same elements into
 * the path's shape hash. The figure methods first refuse unusable points, then change the
 * CoreGraphics path, and touch the hash only once that has worked. Points enter the hash as
 * offsets from the path's first point, sizes and angles as they are. The order of the folds is
 * part of the hash.
 */
#include "graphics/quartz/QuartzGraphicsPathAccessor.h"

#include "graphics/Conversions.h"
#include "graphics/HashFold.h"
#include "platform/foundation/Guarded.h"

#include <cmath>
#include <numbers>

namespace Korvalune::Graphics {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180;

/// Folded with every element but a line, so that the same points make different hashes in different roles.
enum class Role : uint64 { move = 1, close, cubic, quadratic, subPath };

void foldRole(ShapeHash& hash, Role role) {
    hashFold(hash.value, static_cast<uint64>(role));
}

// Accepts zero and normal numbers, which keeps out NaN, infinities and subnormals. One bad
// coordinate refuses the whole element before path or hash has changed.
bool isUsable(const VPoint<double>& point) {
    return (point.x == 0 || std::isnormal(point.x)) && (point.y == 0 || std::isnormal(point.y));
}

std::optional<VPoint<double>> firstPoint(CGPathRef path) {
    std::optional<VPoint<double>> first;
    CGPathApply(path, &first, [](void* info, const CGPathElement* element) {
        auto& point = *static_cast<std::optional<VPoint<double>>*>(info);
        // Later elements leave the first point as it is. A close element carries no points, so
        // points[0] must not be read for it; an empty path gives no value.
        if (!point && element->type != kCGPathElementCloseSubpath)
            point = fromCG(element->points[0]);
    });
    return first;
}

} // namespace

// The hash follows the path: an element that the path could not take for want of memory is left out of both.

ResultCode QuartzGraphicsPathAccessor::beginFigure(const VPoint<double>& start, uint32) {
    if (!isUsable(start))
        return resultInvalidArgument;
    if (!ranWhole([&] { CGPathMoveToPoint(path, nullptr, start.x, start.y); }))
        return resultOutOfMemory;
    // The start of an untouched path merely becomes the reference. A later figure folds the role
    // and its start's offset, so the gap between figures counts.
    if (hash.reference)
        foldRole(hash, Role::move);
    hash.foldPoint(start);
    return resultOk;
}

ResultCode QuartzGraphicsPathAccessor::closeFigure(int32 closed) {
    // Ending an open figure adds nothing to the path or the hash.
    if (closed) {
        if (!ranWhole([&] { CGPathCloseSubpath(path); }))
            return resultOutOfMemory;
        foldRole(hash, Role::close);
    }
    return resultOk;
}

ResultCode QuartzGraphicsPathAccessor::addLine(const VPoint<double>& to) {
    if (!isUsable(to))
        return resultInvalidArgument;
    if (!ranWhole([&] { CGPathAddLineToPoint(path, nullptr, to.x, to.y); }))
        return resultOutOfMemory;
    hash.foldPoint(to);
    return resultOk;
}

ResultCode QuartzGraphicsPathAccessor::addBezier(const VPoint<double>& control1, const VPoint<double>& control2,
                                                 const VPoint<double>& to) {
    if (!isUsable(to) || !isUsable(control1) || !isUsable(control2))
        return resultInvalidArgument;
    if (!ranWhole(
            [&] { CGPathAddCurveToPoint(path, nullptr, control1.x, control1.y, control2.x, control2.y, to.x, to.y); }))
        return resultOutOfMemory;
    foldRole(hash, Role::cubic);
    for (const auto& point : {to, control1, control2})
        hash.foldPoint(point);
    return resultOk;
}

ResultCode QuartzGraphicsPathAccessor::addQuadBezier(const VPoint<double>& control, const VPoint<double>& to) {
    if (!isUsable(to) || !isUsable(control))
        return resultInvalidArgument;
    if (!ranWhole([&] { CGPathAddQuadCurveToPoint(path, nullptr, control.x, control.y, to.x, to.y); }))
        return resultOutOfMemory;
    foldRole(hash, Role::quadratic);
    for (const auto& point : {to, control})
        hash.foldPoint(point);
    return resultOk;
}

ResultCode QuartzGraphicsPathAccessor::addArc(const VRect<double>& bounds, double startDegrees, double endDegrees) {
    const double radiusX = bounds.width * 0.5;
    const double radiusY = bounds.height * 0.5;
    // The order of the angles picks the direction: 0 to 90 passes false to CoreGraphics, 90 to 0
    // passes true.
    const bool clockwise = startDegrees > endDegrees;
    // Stretching the unit circle divides by nothing, so an empty rectangle gives a flat arc.
    const CGAffineTransform stretch{radiusX, 0, 0, radiusY, bounds.x + radiusX, bounds.y + radiusY};
    if (!ranWhole([&] {
            CGPathAddArc(path, &stretch, 0, 0, 1, startDegrees * kRadiansPerDegree, endDegrees * kRadiansPerDegree,
                         clockwise);
        }))
        return resultOutOfMemory;

    // The corner counts as a point: on an untouched path it becomes the reference, and the arc's
    // position stays out of the hash.
    hash.foldPoint({bounds.x, bounds.y});
    for (double value : {bounds.width, bounds.height, radiusX, radiusY, startDegrees, endDegrees})
        hashFold(hash.value, value);
    hashFold(hash.value, clockwise);
    return resultOk;
}

ResultCode QuartzGraphicsPathAccessor::addPath(IGraphicsPath* other, const VTransform<double>* matrix) {
    const auto source = query<IQuartzGraphicsPath>(other);
    // Only a path that exposes its CoreGraphics path and hash can be appended; for another the
    // call changes nothing.
    if (!source)
        return resultFalse;
    const VTransform<double> placement = matrix ? *matrix : VTransform<double>{};
    const CGAffineTransform transform = toCG(placement);
    if (!ranWhole([&] { CGPathAddPath(path, matrix ? &transform : nullptr, source->getCGPath()); }))
        return resultOutOfMemory;

    // The other path's finished hash stands for all its elements, so they need not be folded
    // again.
    hashFold(hash.value, source->getHash());
    foldRole(hash, Role::subPath);
    for (double element : {placement.m0, placement.m1, placement.m2, placement.m3})
        hashFold(hash.value, element);
    // The translation counts through where it puts the other path, which leaves this path's own position out.
    if (const auto start = firstPoint(source->getCGPath()))
        hash.foldPoint(placement(*start));
    return resultOk;
}

} // namespace Korvalune::Graphics
