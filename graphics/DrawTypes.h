#pragma once

#include "base/Types.h"
#include "graphics/Geometry.h"

#include <algorithm>
#include <span>

// Plain values that are passed to devices by value or by reference, borrowed for the call. Any thread may use them.

namespace Korvalune::Graphics {

using Geometry::VPoint;
using Geometry::VRect;
using Geometry::VSize;
using Geometry::VTransform;

/// 0xAARRGGBB, not premultiplied.
using Color = uint32;

constexpr Color kBlack = 0xFF000000;
constexpr Color kWhite = 0xFFFFFFFF;

/// How a shape is painted. `kEvenOdd` is a flag, added to a mode that fills.
using DrawMode = int32;
enum : DrawMode { kFrame = 1, kFill = 2, kFillAndFrame = 3, kEvenOdd = 4 };

/// Flags that place a text in a rectangle; without one for an axis it is centred. Right wins over left, top over
/// bottom.
using TextAlignment = uint32;
enum : TextAlignment { kCenter = 0, kLeft = 1, kRight = 2, kTop = 4, kBottom = 8 };

/// The order of a pixel's four bytes in memory.
using PixelFormat = uint32;
enum : PixelFormat { kARGB, kRGBA, kABGR, kBGRA };

/// The default, all zero, is a solid line with butt caps and miter joins.
struct LineStyle {
    enum : uint32 { kCapButt, kCapRound, kCapSquare };
    enum : uint32 { kJoinMiter, kJoinRound, kJoinBevel };
    static constexpr uint32 kMaxDashes = 12;

    uint32 cap = kCapButt;
    uint32 join = kJoinMiter;
    double miterLimit = 0;
    /// The distance into the dash pattern at which a stroke starts.
    double dashOffset = 0;
    uint32 dashCount = 0;
    /// Painted and unpainted lengths in turn, a painted one first.
    double dashLengths[kMaxDashes] = {};

    /// The lengths in use, however large `dashCount` is.
    constexpr std::span<const double> dashes() const { return {dashLengths, std::min(dashCount, kMaxDashes)}; }

    constexpr bool hasSameDashes(const LineStyle& other) const {
        return dashOffset == other.dashOffset && dashCount == other.dashCount &&
               std::equal(dashes().begin(), dashes().end(), other.dashLengths);
    }

    constexpr bool operator==(const LineStyle& other) const {
        return cap == other.cap && join == other.join && miterLimit == other.miterLimit && hasSameDashes(other);
    }
};

static_assert(sizeof(LineStyle) == 128 && offsetof(LineStyle, miterLimit) == 8 &&
              offsetof(LineStyle, dashCount) == 24 && offsetof(LineStyle, dashLengths) == 32);

} // namespace Korvalune::Graphics
