/*
 * Holds four colour components in the order red, green, blue, alpha, fixed at construction and
 * compared by value.
 */
#pragma once

#include "platform/drawing/CGGeometry.h"
#include "platform/foundation/CFObject.h"

/// An immutable RGBA colour with straight alpha, each component as given.
class KORVALUNE_EXPORT CIColor final : public CFObject {
public:
    // Nothing is clamped or multiplied by alpha here, so values below 0 or above 1 come back
    // unchanged from the getters.
    static Korvalune::IPtr<CIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1) noexcept;

    CGFloat red() const noexcept { return components[0]; }
    CGFloat green() const noexcept { return components[1]; }
    CGFloat blue() const noexcept { return components[2]; }
    CGFloat alpha() const noexcept { return components[3]; }

    bool isEqual(const CFObject& other) const override;

private:
    CIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) : components{red, green, blue, alpha} {}

    const CGFloat components[4];
};
