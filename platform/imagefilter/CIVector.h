#pragma once

#include "platform/drawing/CGGeometry.h"
#include "platform/foundation/CFObject.h"

/// An immutable list of numbers: a point (x, y), a rectangle (x, y, width, height) or any other.
class KORVALUNE_EXPORT CIVector final : public CFObject {
public:
    static constexpr size_t kMaxCount = 4;

    /// Null for no values or more than `kMaxCount`.
    static Korvalune::IPtr<CIVector> vectorWithValues(const CGFloat* values, size_t count) noexcept;
    static Korvalune::IPtr<CIVector> vectorWithX(CGFloat x, CGFloat y) noexcept;
    static Korvalune::IPtr<CIVector> vectorWithX(CGFloat x, CGFloat y, CGFloat z, CGFloat w) noexcept;

    size_t count() const noexcept { return size; }
    /// 0 beyond the count.
    CGFloat valueAtIndex(size_t index) const noexcept { return index < size ? values[index] : 0; }
    CGFloat X() const noexcept { return valueAtIndex(0); }
    CGFloat Y() const noexcept { return valueAtIndex(1); }
    CGFloat Z() const noexcept { return valueAtIndex(2); }
    CGFloat W() const noexcept { return valueAtIndex(3); }
    /// (X, Y, Z, W) as origin and size.
    CGRect CGRectValue() const noexcept { return CGRectMake(X(), Y(), Z(), W()); }

    bool isEqual(const CFObject& other) const override;

private:
    CIVector(const CGFloat* values, size_t count);

    CGFloat values[kMaxCount]{};
    size_t size;
};
