/*
 * Declares the appender for QuartzGraphicsPath, which writes straight into the target's
 * CoreGraphics path and shape hash. It has no state of its own, so several accessors on one path
 * continue the same path and hash.
 */
#pragma once

#include "graphics/quartz/QuartzGraphicsPath.h"

namespace Korvalune::Graphics {

/// Appends to a path, which it keeps alive, and keeps the path's hash up to date.
class QuartzGraphicsPathAccessor final : public Implements<Directly<IGraphicsPathAccessor>> {
public:
    explicit QuartzGraphicsPathAccessor(QuartzGraphicsPath& target)
        : owner(share(&target)), path(target.path.get()), hash(target.hash) {}

    ResultCode beginFigure(const VPoint<double>& start, uint32 filled) override;
    ResultCode closeFigure(int32 closed) override;
    ResultCode addLine(const VPoint<double>& to) override;
    ResultCode addBezier(const VPoint<double>& control1, const VPoint<double>& control2,
                         const VPoint<double>& to) override;
    ResultCode addQuadBezier(const VPoint<double>& control, const VPoint<double>& to) override;
    ResultCode addArc(const VRect<double>& bounds, double startDegrees, double endDegrees) override;
    ResultCode addPath(IGraphicsPath* other, const VTransform<double>* matrix) override;

private:
    IPtr<QuartzGraphicsPath> owner;
    // Borrowed from the target, like the hash below; both stay valid only because owner holds a
    // reference to it.
    CGMutablePathRef path;
    ShapeHash& hash;
};

} // namespace Korvalune::Graphics
