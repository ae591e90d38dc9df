/*
 * Translates points, transforms and rectangles in both directions, field by field; only rectangles
 * change form, from origin and size to edges and back.
 */
#pragma once

#include "platform/drawing/CGGeometry.h"
#include "platform/raster/Geometry.h"

// Between the public geometry and the rasteriser's.
namespace Korvalune::Platform {

inline Raster::Point toPoint(CGPoint point) {
    return {point.x, point.y};
}

inline CGPoint toCGPoint(Raster::Point point) {
    return {point.x, point.y};
}

inline Raster::Matrix toMatrix(const CGAffineTransform& t) {
    return {t.a, t.b, t.c, t.d, t.tx, t.ty};
}

/// The identity for null.
inline Raster::Matrix toMatrix(const CGAffineTransform* transform) {
    return transform ? toMatrix(*transform) : Raster::Matrix();
}

inline CGAffineTransform toTransform(const Raster::Matrix& m) {
    return {m.a, m.b, m.c, m.d, m.tx, m.ty};
}

/// Standardised. A NaN stays.
inline Raster::Box toBox(const CGRect& rect) {
    // A negative size extends back from the origin: x 10 with width -4 gives left 6 and right 10.
    // Comparisons with NaN are false, so a NaN width ends up in the right edge.
    const auto [x, y] = rect.origin;
    const auto [width, height] = rect.size;
    return {width < 0 ? x + width : x, height < 0 ? y + height : y, width < 0 ? x : x + width,
            height < 0 ? y : y + height};
}

inline CGRect toRect(const Raster::Box& box) {
    return box.holdsNothing() ? CGRectNull : CGRectMake(box.left, box.top, box.right - box.left, box.bottom - box.top);
}

} // namespace Korvalune::Platform
