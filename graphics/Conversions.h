#pragma once

#include "graphics/DrawTypes.h"
#include "platform/drawing/CGContext.h"

#include <array>

/// The library's values as CoreGraphics takes them, and back. Both backends use these.
namespace Korvalune::Graphics {

constexpr CGPoint toCG(const VPoint<double>& point) {
    return {point.x, point.y};
}

constexpr CGRect toCG(const VRect<double>& rect) {
    return {{rect.x, rect.y}, {rect.width, rect.height}};
}

constexpr CGAffineTransform toCG(const VTransform<double>& t) {
    return {t.m0, t.m2, t.m1, t.m3, t.m4, t.m5};
}

constexpr VPoint<double> fromCG(const CGPoint& point) {
    return {point.x, point.y};
}

constexpr VRect<double> fromCG(const CGRect& rect) {
    return {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
}

constexpr VTransform<double> fromCG(const CGAffineTransform& t) {
    return {t.a, t.c, t.b, t.d, t.tx, t.ty};
}

/// Red, green, blue and alpha, from 0 to 1.
constexpr std::array<double, 4> colorComponents(Color color) {
    return {(color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0, (color & 0xFF) / 255.0, (color >> 24) / 255.0};
}

inline IPtr<CGColor> createCGColor(CGColorSpaceRef space, Color color) {
    return adopt(CGColorCreate(space, colorComponents(color).data()));
}

constexpr CGPathDrawingMode toPathDrawingMode(DrawMode mode) {
    if (mode == kFillAndFrame)
        return kCGPathFillStroke;
    if (mode == (kFillAndFrame | kEvenOdd))
        return kCGPathEOFillStroke;
    if (mode & kEvenOdd)
        return kCGPathEOFill;
    return mode & kFill ? kCGPathFill : kCGPathStroke;
}

/// Replaces the rectangle by the bounding box of its mapped corners.
void transformRect(VRect<double>& rect, const VTransform<double>& matrix);

} // namespace Korvalune::Graphics
