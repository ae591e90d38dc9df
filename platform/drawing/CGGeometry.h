#pragma once

#include "platform/foundation/CFBase.h"

#include <limits>

// Plain values, and calls on them that any thread may make. None of them fails.

using CGFloat = double;

struct CGPoint {
    CGFloat x, y;
};

struct CGSize {
    CGFloat width, height;
};

/// A negative width or height extends to the other side of the origin; the calls below answer standardised rectangles.
struct CGRect {
    CGPoint origin;
    CGSize size;
};

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct CGAffineTransform {
    CGFloat a, b, c, d, tx, ty;
};

/// No rectangle at all: the bounds of nothing, and the intersection of rectangles that are apart.
inline constexpr CGRect CGRectNull{{std::numeric_limits<CGFloat>::infinity(), std::numeric_limits<CGFloat>::infinity()},
                                   {0, 0}};
inline constexpr CGAffineTransform CGAffineTransformIdentity{1, 0, 0, 1, 0, 0};

constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return {{x, y}, {width, height}};
}

constexpr CGPoint CGPointApplyAffineTransform(CGPoint point, const CGAffineTransform& t) {
    return {t.a * point.x + t.c * point.y + t.tx, t.b * point.x + t.d * point.y + t.ty};
}

KORVALUNE_C_API CGFloat CGRectGetMinX(CGRect rect);
KORVALUNE_C_API CGFloat CGRectGetMinY(CGRect rect);
KORVALUNE_C_API CGFloat CGRectGetMaxX(CGRect rect);
KORVALUNE_C_API CGFloat CGRectGetMaxY(CGRect rect);
KORVALUNE_C_API bool CGRectIsNull(CGRect rect);
KORVALUNE_C_API bool CGRectEqualToRect(CGRect a, CGRect b);
KORVALUNE_C_API bool CGRectContainsRect(CGRect outer, CGRect inner);
KORVALUNE_C_API CGRect CGRectIntersection(CGRect a, CGRect b);
KORVALUNE_C_API CGRect CGRectUnion(CGRect a, CGRect b);
/// The bounding box of the four mapped corners.
KORVALUNE_C_API CGRect CGRectApplyAffineTransform(CGRect rect, CGAffineTransform transform);

/// The transform that applies `first` and then `second`.
KORVALUNE_C_API CGAffineTransform CGAffineTransformConcat(CGAffineTransform first, CGAffineTransform second);
/// A transform that has no inverse comes back unchanged.
KORVALUNE_C_API CGAffineTransform CGAffineTransformInvert(CGAffineTransform transform);
