/*
 * Owns the building, copying and replaying of CoreGraphics paths, each paired with a hash of its
 * shape. FigureReplay walks a finished path and drives an accessor with it, which serves both
 * iterate and the making of text paths. The hash grows as an accessor appends, while
 * createTransformed derives the copy's hash from the original's without visiting the points.
 */
#include "graphics/quartz/QuartzGraphicsPath.h"

#include "graphics/Conversions.h"
#include "graphics/HashFold.h"
#include "graphics/quartz/QuartzGraphicsPathAccessor.h"
#include "graphics/quartz/TextOutlines.h"
#include "platform/foundation/Guarded.h"

namespace Korvalune::Graphics {

namespace {

/// Turns a CoreGraphics path's elements into figures, each of which is begun and ended once.
class FigureReplay {
public:
    static void replay(CGPathRef path, IGraphicsPathAccessor& accessor) {
        FigureReplay figures{accessor};
        CGPathApply(path, &figures,
                    [](void* info, const CGPathElement* element) { static_cast<FigureReplay*>(info)->add(*element); });
        // A path need not finish with a close element, so a figure still open here is ended as an
        // open one.
        figures.end(false);
    }

private:
    explicit FigureReplay(IGraphicsPathAccessor& accessor) : accessor(accessor) {}

    void add(const CGPathElement& element) {
        const auto point = [&](int index) { return fromCG(element.points[index]); };
        switch (element.type) {
        case kCGPathElementMoveToPoint:
            // A move also ends the figure before it. Move, line, close, move, line gives begin,
            // line, closed end, begin, line, open end.
            end(false);
            begin(point(0));
            break;
        case kCGPathElementAddLineToPoint:
            begin({});
            accessor.addLine(point(0));
            break;
        case kCGPathElementAddQuadCurveToPoint:
            begin({});
            accessor.addQuadBezier(point(0), point(1));
            break;
        case kCGPathElementAddCurveToPoint:
            begin({});
            accessor.addBezier(point(0), point(1), point(2));
            break;
        case kCGPathElementCloseSubpath:
            end(true);
            break;
        }
    }

    void begin(const VPoint<double>& start) {
        // Does nothing while a figure is open, so the segment cases can call it every time.
        if (!std::exchange(open, true))
            accessor.beginFigure(start, 0);
    }

    void end(bool closed) {
        // Ignored when no figure is open, as for the first move of a path or a move right after a
        // close.
        if (std::exchange(open, false))
            accessor.closeFigure(closed);
    }

    IGraphicsPathAccessor& accessor;
    bool open = false;
};

} // namespace

// The first point only becomes the reference and folds nothing. The points (10, 10) and (15, 10)
// fold -5 and 0, and so do (110, 10) and (115, 10).
void ShapeHash::foldPoint(const VPoint<double>& point) {
    if (!reference) {
        reference = point;
        return;
    }
    hashFold(value, reference->x - point.x);
    hashFold(value, reference->y - point.y);
}

IGraphicsPathAccessor* QuartzGraphicsPath::createAccessor() {
    return guarded([&] { return new QuartzGraphicsPathAccessor(*this); });
}

ResultCode QuartzGraphicsPath::getBounds(VRect<double>& bounds) {
    // CoreGraphics counts the control points of curves in this box, and answers CGRectNull for an
    // empty path.
    bounds = fromCG(CGPathGetBoundingBox(path.get()));
    return resultOk;
}

IGraphicsPath* QuartzGraphicsPath::createTransformed(const VTransform<double>& matrix) {
    auto copy = guarded(createQuartzGraphicsPath);
    if (!copy)
        return nullptr;
    const CGAffineTransform transform = toCG(matrix);
    CGPathAddPath(copy->path.get(), &transform, path.get());
    // The original's hash followed by all six matrix elements identifies the copy. Adding the
    // transformed points one by one would fold other values.
    copy->hash.value = hash.value;
    for (double element : {matrix.m0, matrix.m1, matrix.m2, matrix.m3, matrix.m4, matrix.m5})
        hashFold(copy->hash.value, element);
    // The reference moves along with the points, so that whatever is appended to the copy later is
    // measured from the copy's own first point.
    if (hash.reference)
        copy->hash.reference = matrix(*hash.reference);
    return copy.detach();
}

ResultCode QuartzGraphicsPath::iterate(IGraphicsPathAccessor* accessor) {
    if (!accessor)
        return resultInvalidArgument;
    // The accessor may be one that appends to this very path.
    const auto snapshot = adopt(CGPathCreateMutable());
    if (!snapshot)
        return resultOutOfMemory;
    CGPathAddPath(snapshot.get(), nullptr, path.get());
    FigureReplay::replay(snapshot.get(), *accessor);
    return resultOk;
}

IPtr<QuartzGraphicsPath> createQuartzGraphicsPath() {
    auto path = adopt(CGPathCreateMutable());
    return path ? makeOwned<QuartzGraphicsPath>(std::move(path)) : nullptr;
}

IPtr<QuartzGraphicsPath> createQuartzTextPath(const char16* text, IFontFace* font) {
    const auto outlines = createTextOutlines(text, font);
    auto path = outlines ? createQuartzGraphicsPath() : nullptr;
    // Going through an accessor gives the outlines a hash like any other figures.
    if (path)
        FigureReplay::replay(outlines.get(), *makeOwned<QuartzGraphicsPathAccessor>(*path));
    return path;
}

} // namespace Korvalune::Graphics
