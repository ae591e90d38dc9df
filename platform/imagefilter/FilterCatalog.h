#pragma once

#include "platform/foundation/CFString.h"
#include "platform/imagefilter/ImageRecipe.h"

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

class CIVector;

// The filters that this CoreImage computes, with their inputs and how they make their output.
namespace Korvalune::Platform::ImageFilter {

enum class ValueClass { number, color, image, vector, transform };

/// The class name that attribute dictionaries give.
const char* classNameOf(ValueClass valueClass);
/// Whether a value is of the class; null is of none.
bool isOfClass(CFTypeRef value, ValueClass valueClass);

struct InputDefinition {
    const char* key;
    ValueClass valueClass;
    /// Null when the key has no attribute type.
    const CFStringRef* type = nullptr;
    /// Null for images, which have no default.
    std::function<IPtr<const CFObject>()> makeDefault;
    std::optional<double> min, max, sliderMin, sliderMax;
};

/// The values of a filter's inputs, by the position of the key, each of its key's class or null.
class InputValues {
public:
    explicit InputValues(std::span<const IPtr<const CFObject>> values) : values(values) {}

    bool has(size_t index) const { return values[index] != nullptr; }
    RecipePtr image(size_t index) const;
    /// NaN counts as 0.
    double number(size_t index) const;
    Rgba color(size_t index) const;
    const CIVector& vector(size_t index) const;
    CGAffineTransform transform(size_t index) const;

private:
    std::span<const IPtr<const CFObject>> values;
};

struct FilterDefinition {
    const char* name;
    std::vector<const CFStringRef*> categories;
    std::vector<InputDefinition> inputs;
    /// Called only when every image input has a value.
    std::function<RecipePtr(const InputValues&)> apply;

    IPtr<CFString> nameString;
    IPtr<CFArray> inputKeys;
    IPtr<CFArray> outputKeys;
    IPtr<CFDictionary> attributes;
};

/// Every filter, made once; null when there was no memory for it.
const std::vector<FilterDefinition>* filterCatalog() noexcept;

} // namespace Korvalune::Platform::ImageFilter
