#pragma once

#include "platform/drawing/CGGeometry.h"
#include "platform/foundation/CFObject.h"

/// Maps (x, y) to (m11 x + m21 y + tX, m12 x + m22 y + tY).
struct NSAffineTransformStruct {
    CGFloat m11, m12, m21, m22, tX, tY;
};

/// An affine transform that starts as the identity. Used by one thread at a time while it changes.
class KORVALUNE_EXPORT NSAffineTransform final : public CFObject {
public:
    static Korvalune::IPtr<NSAffineTransform> transform() noexcept;

    NSAffineTransformStruct transformStruct() const noexcept { return matrix; }
    void setTransformStruct(const NSAffineTransformStruct& values) noexcept { matrix = values; }
    /// The same map in CoreGraphics' terms.
    CGAffineTransform CGAffineTransformValue() const noexcept;

private:
    NSAffineTransform() = default;

    NSAffineTransformStruct matrix{1, 0, 0, 1, 0, 0};
};
