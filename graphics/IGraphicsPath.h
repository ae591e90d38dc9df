#pragma once

#include "base/FUnknown.h"
#include "graphics/DrawTypes.h"

// A path from the factory or `createTransformed`, and an accessor from `createAccessor`, are the caller's. A path is
// changed by one thread at a time. Operations answer `resultOk`, `resultInvalidArgument` for a null or foreign
// argument, `resultFalse` for a negative answer, and `resultOutOfMemory`.

namespace Korvalune::Graphics {

class IGraphicsPath;

/// Appends to a path, which it keeps alive.
class IGraphicsPathAccessor : public FUnknown {
public:
    static constexpr UidBytes iid{0x621D50E3, 0x99F04D9D, 0x8264360A, 0xDF0C11E0};

    virtual ResultCode beginFigure(const VPoint<double>& start, uint32 filled) = 0;
    /// Ends the figure, with a line back to its start unless `closed` is 0.
    virtual ResultCode closeFigure(int32 closed) = 0;
    virtual ResultCode addLine(const VPoint<double>& to) = 0;
    virtual ResultCode addBezier(const VPoint<double>& control1, const VPoint<double>& control2,
                                 const VPoint<double>& to) = 0;
    virtual ResultCode addQuadBezier(const VPoint<double>& control, const VPoint<double>& to) = 0;
    /// A piece of the ellipse in `bounds`.
    virtual ResultCode addArc(const VRect<double>& bounds, double startDegrees, double endDegrees) = 0;
    /// `matrix` may be null.
    virtual ResultCode addPath(IGraphicsPath* path, const VTransform<double>* matrix) = 0;
};

/// Figures of lines and curves. Any number of threads may draw a path while none changes it.
class IGraphicsPath : public FUnknown {
public:
    static constexpr UidBytes iid{0x395C40B4, 0x97DA44AC, 0x907BE022, 0x1F636EC2};

    virtual IGraphicsPathAccessor* createAccessor() = 0;
    virtual ResultCode getBounds(VRect<double>& bounds) = 0;
    virtual IGraphicsPath* createTransformed(const VTransform<double>& matrix) = 0;
};

/// Replays a path's figures in order; a null accessor is `resultInvalidArgument`.
class IGraphicsPathIterator : public FUnknown {
public:
    static constexpr UidBytes iid{0x4F826C48, 0x91C4437A, 0x8D96A336, 0x7A9450E0};

    virtual ResultCode iterate(IGraphicsPathAccessor* accessor) = 0;
};

} // namespace Korvalune::Graphics
