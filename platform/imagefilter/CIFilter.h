#pragma once

#include "platform/foundation/CFCollections.h"
#include "platform/foundation/CFString.h"
#include "platform/imagefilter/CIImage.h"

#include <vector>

namespace Korvalune::Platform::ImageFilter {
struct FilterDefinition;
}

// Keys of a filter's attribute dictionary, and of the dictionaries that describe each input.
KORVALUNE_C_API const CFStringRef kCIAttributeFilterName;
KORVALUNE_C_API const CFStringRef kCIAttributeFilterCategories;
/// The name of the class of an input's values: "NSNumber", "CIColor", "CIImage", "CIVector" or "NSAffineTransform".
KORVALUNE_C_API const CFStringRef kCIAttributeClass;
KORVALUNE_C_API const CFStringRef kCIAttributeType;
KORVALUNE_C_API const CFStringRef kCIAttributeDefault;
KORVALUNE_C_API const CFStringRef kCIAttributeMin;
KORVALUNE_C_API const CFStringRef kCIAttributeMax;
KORVALUNE_C_API const CFStringRef kCIAttributeSliderMin;
KORVALUNE_C_API const CFStringRef kCIAttributeSliderMax;

// Values of kCIAttributeType.
KORVALUNE_C_API const CFStringRef kCIAttributeTypeScalar;
KORVALUNE_C_API const CFStringRef kCIAttributeTypeDistance;
KORVALUNE_C_API const CFStringRef kCIAttributeTypeAngle;
KORVALUNE_C_API const CFStringRef kCIAttributeTypePosition;
KORVALUNE_C_API const CFStringRef kCIAttributeTypeRectangle;

KORVALUNE_C_API const CFStringRef kCIInputImageKey;
KORVALUNE_C_API const CFStringRef kCIInputBackgroundImageKey;
KORVALUNE_C_API const CFStringRef kCIOutputImageKey;

KORVALUNE_C_API const CFStringRef kCICategoryBlur;
KORVALUNE_C_API const CFStringRef kCICategoryColorAdjustment;
KORVALUNE_C_API const CFStringRef kCICategoryColorEffect;
KORVALUNE_C_API const CFStringRef kCICategoryCompositeOperation;
KORVALUNE_C_API const CFStringRef kCICategoryGeometryAdjustment;
KORVALUNE_C_API const CFStringRef kCICategoryGenerator;
KORVALUNE_C_API const CFStringRef kCICategoryGradient;
KORVALUNE_C_API const CFStringRef kCICategoryStillImage;
KORVALUNE_C_API const CFStringRef kCICategoryBuiltIn;

/// An image operation by name with named inputs, whose output image is computed from the inputs' current values.
/// Used by one thread at a time.
class KORVALUNE_EXPORT CIFilter final : public CFObject {
public:
    /// Null for a name that names no filter. Its inputs start without values; see `setDefaults`.
    static Korvalune::IPtr<CIFilter> filterWithName(CFStringRef name) noexcept;
    /// The names of the filters in a category, in a fixed order; all names for a null category.
    static Korvalune::IPtr<CFArray> filterNamesInCategory(CFStringRef category) noexcept;

    CFStringRef name() const noexcept;
    /// The input keys, in a fixed order.
    CFArrayRef inputKeys() const noexcept;
    CFArrayRef outputKeys() const noexcept;
    /// The filter's name and categories, and for each input key a dictionary of its class, its default, its bounds
    /// and its type where it has them.
    CFDictionaryRef attributes() const noexcept;

    /// Gives every input its default value; images have none.
    void setDefaults() noexcept;
    /// Keys that the filter does not have are ignored, and so are values of another class. Null removes the value.
    void setValueForKey(CFTypeRef value, CFStringRef key) noexcept;
    /// The input's value, or the output image; null when there is none. Borrowed: valid until the next change.
    CFTypeRef valueForKey(CFStringRef key) const noexcept;
    /// Null while an image input has no value.
    Korvalune::IPtr<CIImage> outputImage() const noexcept;

private:
    using Definition = Korvalune::Platform::ImageFilter::FilterDefinition;

    explicit CIFilter(const Definition& definition);

    const Definition& definition;
    std::vector<Korvalune::IPtr<const CFObject>> values;
    mutable Korvalune::IPtr<CIImage> lastOutput;
};
