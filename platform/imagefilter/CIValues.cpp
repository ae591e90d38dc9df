/*
 * Creates the colour, vector and transform objects that serve as filter values, and compares
 * colours and vectors by content.
 */
#include "platform/foundation/Guarded.h"
#include "platform/imagefilter/CIColor.h"
#include "platform/imagefilter/CIVector.h"
#include "platform/imagefilter/NSAffineTransform.h"

#include <algorithm>

using namespace Korvalune;

IPtr<CIColor> CIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) noexcept {
    return guarded([&] { return adopt(new CIColor(red, green, blue, alpha)); });
}

bool CIColor::isEqual(const CFObject& other) const {
    // An object of another class casts to null and is unequal. Components are compared exactly, so
    // a colour with a NaN component does not even equal itself.
    const auto* color = cast<CIColor>(&other);
    return color && std::equal(components, components + 4, color->components);
}

// Checks nothing itself: vectorWithValues has already refused null, a count of zero and one above
// kMaxCount. The numbers are copied, so the caller's array may go away.
CIVector::CIVector(const CGFloat* values, size_t count) : size(count) {
    std::copy_n(values, count, this->values);
}

IPtr<CIVector> CIVector::vectorWithValues(const CGFloat* values, size_t count) noexcept {
    if (!values || count == 0 || count > kMaxCount)
        return nullptr;
    return guarded([&] { return adopt(new CIVector(values, count)); });
}

IPtr<CIVector> CIVector::vectorWithX(CGFloat x, CGFloat y) noexcept {
    const CGFloat values[] = {x, y};
    return vectorWithValues(values, 2);
}

IPtr<CIVector> CIVector::vectorWithX(CGFloat x, CGFloat y, CGFloat z, CGFloat w) noexcept {
    const CGFloat values[] = {x, y, z, w};
    return vectorWithValues(values, 4);
}

bool CIVector::isEqual(const CFObject& other) const {
    const auto* vector = cast<CIVector>(&other);
    // Sizes are compared first, so (1, 2) differs from (1, 2, 0, 0) and unused elements are never
    // read.
    return vector && vector->size == size && std::equal(values, values + size, vector->values);
}

IPtr<NSAffineTransform> NSAffineTransform::transform() noexcept {
    return guarded([] { return adopt(new NSAffineTransform); });
}

CGAffineTransform NSAffineTransform::CGAffineTransformValue() const noexcept {
    // Fields go over in the order a, b, c, d, tx, ty, so the point (1, 0) maps to (m11 + tX, m12 +
    // tY).
    return {matrix.m11, matrix.m12, matrix.m21, matrix.m22, matrix.tX, matrix.tY};
}
