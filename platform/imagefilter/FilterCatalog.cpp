/*
 * Holds the table of built-in filters and the helpers that read their inputs. filterCatalog()
 * builds the table on its first call: makeCatalog() lists the inputs, defaults and limits of each
 * filter beside an apply function, then describe() turns these into the CF strings, arrays and
 * dictionaries that present the filter. When an output is made, apply reads the values through
 * InputValues by position and returns a recipe. The place of an input in its list is therefore the
 * index that apply has to use.
 */
#include "platform/imagefilter/FilterCatalog.h"

#include "platform/foundation/CFCollections.h"
#include "platform/foundation/Guarded.h"
#include "platform/imagefilter/CIFilter.h"
#include "platform/imagefilter/CIVector.h"
#include "platform/imagefilter/ColorKernels.h"
#include "platform/imagefilter/NSAffineTransform.h"

#include <cmath>
#include <numbers>

namespace Korvalune::Platform::ImageFilter {
namespace {

// CFNumberCreate copies the double from the address it is given, so the local may end here; adopt
// takes over the reference that it returns.
IPtr<const CFObject> number(double value) {
    return adopt(reinterpret_cast<const CFObject*>(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value)));
}

// Returns a maker instead of a number, so the CFNumber is created when describe() asks for the
// default.
auto numberDefault(double value) {
    return [value] { return number(value); };
}

auto colorDefault(double red, double green, double blue, double alpha) {
    return [=] { return IPtr<const CFObject>(CIColor::colorWithRed(red, green, blue, alpha)); };
}

// The closure keeps its own copy of the list, since arguments such as {0, 0} are temporaries that
// end with the call that builds the input. More than CIVector::kMaxCount values would make the
// default null, and add() would leave it out.
auto vectorDefault(const std::vector<double>& values) {
    return [values] { return IPtr<const CFObject>(CIVector::vectorWithValues(values.data(), values.size())); };
}

IPtr<const CFObject> identityTransform() {
    return IPtr<const CFObject>(NSAffineTransform::transform());
}

// Leaves makeDefault empty, which is how describe() knows to write no default for an image.
InputDefinition image(const char* key) {
    return {key, ValueClass::image};
}

// The slider range comes before the hard limits here, while InputDefinition stores them the other
// way round. A call ending in 10, 0, 100, 0 thus means default 10, slider 0 to 100, minimum 0 and
// no maximum.
InputDefinition scalar(const char* key, const CFStringRef* type, double value, double sliderMin, double sliderMax,
                       std::optional<double> min = std::nullopt, std::optional<double> max = std::nullopt) {
    return {key, ValueClass::number, type, numberDefault(value), min, max, sliderMin, sliderMax};
}

InputDefinition color(const char* key, double red, double green, double blue, double alpha) {
    return {key, ValueClass::color, nullptr, colorDefault(red, green, blue, alpha)};
}

InputDefinition vector(const char* key, const CFStringRef* type, const std::vector<double>& values) {
    return {key, ValueClass::vector, type, vectorDefault(values)};
}

/// The rectangle that crops nothing.
const std::vector<double> kEverywhere = {CGRectInfinite.origin.x, CGRectInfinite.origin.y, CGRectInfinite.size.width,
                                         CGRectInfinite.size.height};

// Each entry follows the member order of FilterDefinition; the members after apply stay null until
// describe() fills them.
std::vector<FilterDefinition> makeCatalog() {
    using namespace ColorKernels;
    const auto f = [](double value) { return static_cast<float>(value); };
    std::vector<FilterDefinition> catalog;
    catalog.push_back({"CIGaussianBlur",
                       {&kCICategoryBlur, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), scalar("inputRadius", &kCIAttributeTypeDistance, 10, 0, 100, 0)},
                       [](const InputValues& in) { return gaussianBlurRecipe(in.image(0), in.number(1)); }});
    catalog.push_back({"CIBoxBlur",
                       {&kCICategoryBlur, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), scalar("inputRadius", &kCIAttributeTypeDistance, 10, 1, 100, 1)},
                       [](const InputValues& in) { return boxBlurRecipe(in.image(0), in.number(1)); }});
    // Each kernel captures the numbers it needs, read once when the output is made.
    catalog.push_back({"CIColorControls",
                       {&kCICategoryColorAdjustment, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), scalar("inputSaturation", &kCIAttributeTypeScalar, 1, 0, 2, 0),
                        scalar("inputBrightness", &kCIAttributeTypeScalar, 0, -1, 1, -1),
                        scalar("inputContrast", &kCIAttributeTypeScalar, 1, 0.25, 4, 0)},
                       [f](const InputValues& in) {
                           // Indices count the image too: inputImage is 0, so the saturation is 1
                           // and the contrast 3.
                           const float saturation = f(in.number(1)), brightness = f(in.number(2)),
                                       contrast = f(in.number(3));
                           // Captured by value, because the recipe keeps this function and calls
                           // it at render time, after the locals of apply have ended.
                           return pixelRecipe(in.image(0), [=](const Rgba& p) {
                               return colorControls(p, saturation, brightness, contrast);
                           });
                       }});
    catalog.push_back({"CIColorInvert",
                       {&kCICategoryColorEffect, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage")},
                       [](const InputValues& in) { return pixelRecipe(in.image(0), colorInvert); }});
    catalog.push_back({"CIColorMonochrome",
                       {&kCICategoryColorEffect, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), color("inputColor", 0.6, 0.45, 0.3, 1),
                        scalar("inputIntensity", &kCIAttributeTypeScalar, 1, 0, 1, 0, 1)},
                       [f](const InputValues& in) {
                           const Rgba tint = in.color(1);
                           const float intensity = f(in.number(2));
                           return pixelRecipe(in.image(0),
                                              [=](const Rgba& p) { return colorMonochrome(p, tint, intensity); });
                       }});
    catalog.push_back(
        {"CIHueAdjust",
         {&kCICategoryColorAdjustment, &kCICategoryStillImage, &kCICategoryBuiltIn},
         {image("inputImage"), scalar("inputAngle", &kCIAttributeTypeAngle, 0, -std::numbers::pi, std::numbers::pi)},
         [f](const InputValues& in) {
             const float angle = f(in.number(1));
             return pixelRecipe(in.image(0), [=](const Rgba& p) { return hueAdjust(p, angle); });
         }});
    // The slider ends at -10 and 10 but no hard limit is listed; exposureAdjust() itself holds the
    // value to -128 to 128.
    catalog.push_back({"CIExposureAdjust",
                       {&kCICategoryColorAdjustment, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), scalar("inputEV", &kCIAttributeTypeScalar, 0, -10, 10)},
                       [f](const InputValues& in) {
                           const float ev = f(in.number(1));
                           return pixelRecipe(in.image(0), [=](const Rgba& p) { return exposureAdjust(p, ev); });
                       }});
    // Written out in full because no helper covers a transform; the null type means that its entry
    // gets no kCIAttributeType.
    catalog.push_back({"CIAffineTransform",
                       {&kCICategoryGeometryAdjustment, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), {"inputTransform", ValueClass::transform, nullptr, identityTransform}},
                       [](const InputValues& in) { return transformRecipe(in.image(0), in.transform(1)); }});
    // A vector reads as 0 beyond its count, so one with only x and y gives a rectangle without
    // area and an empty crop.
    catalog.push_back({"CICrop",
                       {&kCICategoryGeometryAdjustment, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), vector("inputRectangle", &kCIAttributeTypeRectangle, kEverywhere)},
                       [](const InputValues& in) { return cropRecipe(in.image(0), in.vector(1).CGRectValue()); }});
    // inputImage lies on top of inputBackgroundImage; swapping the two arguments would stack the
    // layers in reverse.
    catalog.push_back({"CISourceOverCompositing",
                       {&kCICategoryCompositeOperation, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), image("inputBackgroundImage")},
                       [](const InputValues& in) { return blendRecipe(in.image(0), in.image(1), sourceOver); }});
    catalog.push_back({"CIMultiplyCompositing",
                       {&kCICategoryCompositeOperation, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {image("inputImage"), image("inputBackgroundImage")},
                       [](const InputValues& in) { return blendRecipe(in.image(0), in.image(1), multiply); }});
    // No input is an image, so this filter can make its output without an image being set.
    catalog.push_back({"CIConstantColorGenerator",
                       {&kCICategoryGenerator, &kCICategoryStillImage, &kCICategoryBuiltIn},
                       {color("inputColor", 1, 0, 0, 1)},
                       [](const InputValues& in) { return constantRecipe(in.color(0)); }});
    catalog.push_back(
        {"CILinearGradient",
         {&kCICategoryGradient, &kCICategoryGenerator, &kCICategoryStillImage, &kCICategoryBuiltIn},
         {vector("inputPoint0", &kCIAttributeTypePosition, {0, 0}),
          vector("inputPoint1", &kCIAttributeTypePosition, {200, 200}), color("inputColor0", 1, 1, 1, 1),
          color("inputColor1", 0, 0, 0, 1)},
         [](const InputValues& in) {
             // Both references point into objects held by the input values; the points are copied
             // out as numbers, so the recipe does not depend on them.
             const CIVector &start = in.vector(0), &end = in.vector(1);
             return linearGradientRecipe({start.X(), start.Y()}, {end.X(), end.Y()}, in.color(2), in.color(3));
         }});
    return catalog;
}

IPtr<CFString> stringOf(const char* text) {
    return adopt(const_cast<CFString*>(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8)));
}

// A null value, such as a number that could not be made, leaves its key out of the dictionary.
void add(CFMutableDictionaryRef dictionary, CFStringRef key, CFTypeRef value) {
    if (value)
        CFDictionarySetValue(dictionary, key, value);
}

// Builds the public description of a filter from its lists. The attributes dictionary holds the
// filter's own name and categories next to one nested dictionary for each input, stored under the
// input's key.
void describe(FilterDefinition& filter) {
    filter.nameString = stringOf(filter.name);
    auto keys = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    auto attributes = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0));
    auto categories = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
    // The categories are kept as addresses of the constants, so the strings themselves are read
    // only now.
    for (const CFStringRef* category : filter.categories)
        CFArrayAppendValue(categories.get(), *category);
    add(attributes.get(), kCIAttributeFilterName, filter.nameString.get());
    add(attributes.get(), kCIAttributeFilterCategories, categories.get());
    for (const InputDefinition& input : filter.inputs) {
        const auto key = stringOf(input.key);
        // Keys are appended in the order of the inputs, so a position in inputKeys is also the
        // index for InputValues.
        CFArrayAppendValue(keys.get(), key.get());
        auto entry = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0));
        add(entry.get(), kCIAttributeClass, stringOf(classNameOf(input.valueClass)).get());
        if (input.type)
            add(entry.get(), kCIAttributeType, *input.type);
        if (input.makeDefault)
            add(entry.get(), kCIAttributeDefault, input.makeDefault().get());
        const std::pair<CFStringRef, const std::optional<double>*> bounds[] = {
            {kCIAttributeMin, &input.min},
            {kCIAttributeMax, &input.max},
            {kCIAttributeSliderMin, &input.sliderMin},
            {kCIAttributeSliderMax, &input.sliderMax}};
        for (const auto& [name, bound] : bounds) {
            // Tests whether a bound is given, not its value: the minimum of 0 for the Gaussian
            // blur radius is written, its absent maximum is not.
            if (*bound)
                add(entry.get(), name, number(**bound).get());
        }
        add(attributes.get(), key.get(), entry.get());
    }
    filter.inputKeys = std::move(keys);
    const CFTypeRef outputs[] = {kCIOutputImageKey};
    filter.outputKeys = adopt(const_cast<CFArray*>(CFArrayCreate(kCFAllocatorDefault, outputs, 1)));
    filter.attributes = std::move(attributes);
}

} // namespace

const char* classNameOf(ValueClass valueClass) {
    switch (valueClass) {
    case ValueClass::number:
        return "NSNumber";
    case ValueClass::color:
        return "CIColor";
    case ValueClass::image:
        return "CIImage";
    case ValueClass::vector:
        return "CIVector";
    case ValueClass::transform:
        return "NSAffineTransform";
    }
    return "";
}

bool isOfClass(CFTypeRef value, ValueClass valueClass) {
    switch (valueClass) {
    case ValueClass::number:
        // The null test has to come first, as CFGetTypeID needs an object.
        return value && CFGetTypeID(value) == CFNumberGetTypeID();
    case ValueClass::color:
        return CFObject::cast<CIColor>(value);
    case ValueClass::image:
        return CFObject::cast<CIImage>(value);
    case ValueClass::vector:
        return CFObject::cast<CIVector>(value);
    case ValueClass::transform:
        return CFObject::cast<NSAffineTransform>(value);
    }
    return false;
}

// The cast is dereferenced without a test, so the value at the index must be a CIImage. That is
// why apply may run only once the image inputs are set.
RecipePtr InputValues::image(size_t index) const {
    return CFObject::cast<CIImage>(values[index].get())->recipe();
}

double InputValues::number(size_t index) const {
    double value = 0;
    CFNumberGetValue(reinterpret_cast<CFNumberRef>(values[index].get()), kCFNumberDoubleType, &value);
    // Keeps NaN out of the blur radii and kernel arguments; infinities pass through unchanged.
    return std::isnan(value) ? 0 : value;
}

// The straight CIColor is clamped and multiplied by its alpha here, so recipes and kernels receive
// the same format as pixels.
Rgba InputValues::color(size_t index) const {
    return premultiplied(*CFObject::cast<CIColor>(values[index].get()));
}

const CIVector& InputValues::vector(size_t index) const {
    return *CFObject::cast<CIVector>(values[index].get());
}

CGAffineTransform InputValues::transform(size_t index) const {
    return CFObject::cast<NSAffineTransform>(values[index].get())->CGAffineTransformValue();
}

const std::vector<FilterDefinition>* filterCatalog() noexcept {
    // A function-local static is set up once, and other threads wait for the first to finish. The
    // result is kept whatever it is: if there was no memory, later calls get the same null and do
    // not try again.
    static const auto catalog = guarded([] {
        auto filters = std::make_unique<std::vector<FilterDefinition>>(makeCatalog());
        // describe() runs before the table is returned, so callers do not meet a filter without
        // its keys and attributes.
        for (FilterDefinition& filter : *filters)
            describe(filter);
        return filters;
    });
    return catalog.get();
}

} // namespace Korvalune::Platform::ImageFilter
