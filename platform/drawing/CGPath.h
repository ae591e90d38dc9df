#pragma once

#include "platform/drawing/CGGeometry.h"

/// Figures of lines and curves. Any number of threads may read a path while none changes it.
/// A line or curve added after a close starts at the closed figure's start, with a move of its own.
KORVALUNE_OPAQUE_HANDLE(CGPath);
using CGPathRef = const CGPath*;
using CGMutablePathRef = CGPath*;

enum CGPathElementType : int32_t {
    kCGPathElementMoveToPoint,
    kCGPathElementAddLineToPoint,
    kCGPathElementAddQuadCurveToPoint,
    kCGPathElementAddCurveToPoint,
    kCGPathElementCloseSubpath,
};

struct CGPathElement {
    CGPathElementType type;
    const CGPoint* points;
};

using CGPathApplierFunction = void (*)(void* info, const CGPathElement* element);

KORVALUNE_C_API CGMutablePathRef CGPathCreateMutable();

// The transform `m` may be null; otherwise it is applied to what is added.
KORVALUNE_C_API void CGPathMoveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
KORVALUNE_C_API void CGPathAddLineToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y);
KORVALUNE_C_API void CGPathAddQuadCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat controlX,
                                               CGFloat controlY, CGFloat x, CGFloat y);
KORVALUNE_C_API void CGPathAddCurveToPoint(CGMutablePathRef path, const CGAffineTransform* m, CGFloat control1X,
                                           CGFloat control1Y, CGFloat control2X, CGFloat control2Y, CGFloat x,
                                           CGFloat y);
/// Angles are in radians and fall when `clockwise` is set. A line joins the current point, if any, to the arc's start.
KORVALUNE_C_API void CGPathAddArc(CGMutablePathRef path, const CGAffineTransform* m, CGFloat x, CGFloat y,
                                  CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
/// `other` may be the path itself.
KORVALUNE_C_API void CGPathAddPath(CGMutablePathRef path, const CGAffineTransform* m, CGPathRef other);
KORVALUNE_C_API void CGPathCloseSubpath(CGMutablePathRef path);

KORVALUNE_C_API void CGPathApply(CGPathRef path, void* info, CGPathApplierFunction function);
/// The bounds of all points, control points included; `CGRectNull` for an empty path.
KORVALUNE_C_API CGRect CGPathGetBoundingBox(CGPathRef path);
/// The bounds of the curves themselves; `CGRectNull` for an empty path.
KORVALUNE_C_API CGRect CGPathGetPathBoundingBox(CGPathRef path);
