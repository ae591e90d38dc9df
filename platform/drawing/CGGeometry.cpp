/*
 * Does the arithmetic on rectangles and transforms, largely by turning them into raster boxes and
 * matrices and back. toBox puts the edges in order, so a negative size gives the same box as its
 * positive twin. Null rectangles are handled apart, since their infinite origin would spoil the
 * sums.
 */
#include "platform/drawing/CGGeometry.h"

#include "platform/drawing/Conversions.h"

using namespace Korvalune::Platform;

namespace {

CGRect standardized(CGRect rect) {
    const Raster::Box box = toBox(rect);
    // The size is taken from the given one, as right minus left could differ from it by rounding.
    return CGRectMake(box.left, box.top, std::abs(rect.size.width), std::abs(rect.size.height));
}

} // namespace

CGFloat CGRectGetMinX(CGRect rect) {
    return toBox(rect).left;
}

CGFloat CGRectGetMinY(CGRect rect) {
    return toBox(rect).top;
}

CGFloat CGRectGetMaxX(CGRect rect) {
    return toBox(rect).right;
}

CGFloat CGRectGetMaxY(CGRect rect) {
    return toBox(rect).bottom;
}

bool CGRectIsNull(CGRect rect) {
    // One infinite coordinate is enough, and the size is not looked at.
    return rect.origin.x == CGRectNull.origin.x || rect.origin.y == CGRectNull.origin.y;
}

bool CGRectEqualToRect(CGRect a, CGRect b) {
    // Two null rectangles are equal whatever their sizes.
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return CGRectIsNull(a) && CGRectIsNull(b);
    a = standardized(a);
    b = standardized(b);
    return toPoint(a.origin) == toPoint(b.origin) && a.size.width == b.size.width && a.size.height == b.size.height;
}

bool CGRectContainsRect(CGRect outer, CGRect inner) {
    // A null rectangle lies inside every other, even inside a null one.
    return CGRectIsNull(inner) || toBox(outer).contains(toBox(inner));
}

CGRect CGRectIntersection(CGRect a, CGRect b) {
    const Raster::Box first = toBox(a), second = toBox(b);
    if (CGRectIsNull(a) || CGRectIsNull(b) || first.holdsNothing() || second.holdsNothing())
        return CGRectNull;
    return toRect(first.intersection(second));
}

CGRect CGRectUnion(CGRect a, CGRect b) {
    if (CGRectIsNull(a) || CGRectIsNull(b))
        return standardized(CGRectIsNull(a) ? b : a);
    Raster::Box both = toBox(a);
    const Raster::Box other = toBox(b);
    // Adding two opposite corners is enough to take in the whole box.
    both.add({other.left, other.top});
    both.add({other.right, other.bottom});
    return toRect(both);
}

CGRect CGRectApplyAffineTransform(CGRect rect, CGAffineTransform t) {
    if (CGRectIsNull(rect))
        return CGRectNull;
    // The size comes from the size, so that a translation leaves it exactly as it is.
    const auto [width, height] = rect.size;
    const CGPoint corner = CGPointApplyAffineTransform(rect.origin, t);
    // The mapped origin need not be the smallest corner, so each negative share of the width or
    // height moves it back. A quarter turn with b = 1 and c = -1 takes a 10 by 20 rectangle at the
    // origin to x = -20, y = 0, with width 20 and height 10.
    return CGRectMake(corner.x + std::min(t.a * width, 0.0) + std::min(t.c * height, 0.0),
                      corner.y + std::min(t.b * width, 0.0) + std::min(t.d * height, 0.0),
                      std::abs(t.a * width) + std::abs(t.c * height), std::abs(t.b * width) + std::abs(t.d * height));
}

CGAffineTransform CGAffineTransformConcat(CGAffineTransform first, CGAffineTransform second) {
    return toTransform(toMatrix(first).then(toMatrix(second)));
}

CGAffineTransform CGAffineTransformInvert(CGAffineTransform transform) {
    const auto inverse = toMatrix(transform).inverse();
    return inverse ? toTransform(*inverse) : transform;
}
