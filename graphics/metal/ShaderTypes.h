/*
 * Fixes the memory layout of the vertices and uniforms that the CPU fills and the shaders read.
 * Alignment does most of the work: the vector types carry the alignment that Metal gives its own,
 * so the compiler inserts the same padding on both sides. A member added, moved or resized here
 * needs the same change in the shader.
 */
#pragma once

#include "graphics/DrawTypes.h"

#include <array>

// The records that the shader functions read, byte for byte.

namespace Korvalune::Graphics::Metal {

// In PerFrameUniform this alignment puts the first pair after the lone float at byte 8, not 4.
struct alignas(8) Float2 {
    float x, y;

    Float2 operator+(Float2 other) const { return {x + other.x, y + other.y}; }
    Float2 operator-(Float2 other) const { return {x - other.x, y - other.y}; }
    Float2 operator*(float factor) const { return {x * factor, y * factor}; }
};

struct alignas(16) Float4 : std::array<float, 4> {};

inline Float2 toFloat2(double x, double y) {
    return {static_cast<float>(x), static_cast<float>(y)};
}

inline Float2 toFloat2(const VPoint<double>& point) {
    return toFloat2(point.x, point.y);
}

// Alpha sits in the top byte and comes out last, not multiplied in: 0x80FF0000 becomes (1, 0, 0,
// 0.502).
inline Float4 toFloat4(Color color) {
    const auto channel = [color](int shift) { return static_cast<float>(color >> shift & 0xFF) * (1.0f / 255); };
    return {{channel(16), channel(8), channel(0), channel(24)}};
}

struct TexturedVertex {
    Float2 position, texCoord;
};

// Plain floats keep this at 20 bytes; a Float2 for u and v would move them from byte 12 to 16.
struct BlitVertex {
    float x, y, z, u, v;
};

struct PerFrameUniform {
    float contentScale;
    Float2 inverseViewportOffset, inverseViewportScale;
};

/// Maps (x, y) to (a x + c y + tx, b x + d y + ty).
struct TransformMatrixUniform {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    Float2 operator()(Float2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The factors go in row by row, so b and c change places.
    VTransform<double> widened() const { return {a, c, b, d, tx, ty}; }
};

struct BitmapUniform {
    Float4 color;
    Float2 uvScale, unused{};
};

struct YCbCrColorMatrixUniform {
    Float4 columnsThenOffset[4];
};

struct DrawFramedRectUniform {
    Float2 startPos, rectScale, frameWidth;
};

struct DrawFastRectUniform {
    Float2 startPos, rectScale;
};

struct DrawFastFramedRectFragmentUniform {
    Float4 color;
    Float2 lineWidth, unused{};
};

struct LineCapVertexUniform {
    Float2 position, direction;
    float scale;
};

/// Lengths are fractions of the drawn line.
struct DrawDashedLineUniform {
    Float4 color;
    float normalizedHalfPenWidth;
    int32 dashCount;
    float totalDashLength;
    float capCurveLength;
    /// Where each piece ends.
    float dashLengths[LineStyle::kMaxDashes];
    // The array's length is part of the layout: another kMaxDashes moves this member and those
    // after it.
    float textureCoordScale;
    float dashPhase;
    Float2 startPoint, endPoint;
    float penWidth;
};

struct PolyScanUniform {
    Float4 backColor, fillColor, frameColor;
    float kEdge, kScaleByWidth, contentScale;
    bool noAntiAlias;
};

struct PolyScanDataAA {
    float widths[4];
    float centers[2];
    float backColorScaler;
};

struct PolyScanDim {
    float mid, height, minHH, yUp, yDn, dx, scanWidth, left;
};

struct PolyScanDataAAFS {
    Float4 coeff;
    Float2 edge;
    float backColorScaler;
};

struct PolyScanDataAANFFS {
    Float4 e, coeff, dy, direction;
    float backColorScaler;
};

// Only sizes are checked; swapping two members of equal size still compiles.
static_assert(sizeof(PerFrameUniform) == 24 && sizeof(BitmapUniform) == 32 && sizeof(LineCapVertexUniform) == 24);
static_assert(sizeof(DrawDashedLineUniform) == 112 && sizeof(PolyScanUniform) == 64 && sizeof(PolyScanDataAA) == 28);
static_assert(sizeof(PolyScanDataAAFS) == 32 && sizeof(PolyScanDataAANFFS) == 80);

} // namespace Korvalune::Graphics::Metal
