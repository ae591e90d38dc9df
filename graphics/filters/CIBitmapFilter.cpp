/*
 * Wraps a CoreImage filter, found by name, as a filter of this library by converting values both
 * ways. The constructor keeps one CoreImage value for each input key of a supported class; the
 * class of that value later decides which variants `setParameter` accepts and what `getParameter`
 * gives back. Setting touches only these kept values. Reading the output pushes them into the
 * filter, updates `extent` from the input image and draws into a new bitmap. Vectors marked as
 * relative are scaled by the same extent.
 */
#include "graphics/filters/CIBitmapFilter.h"

#include "base/FVariant.h"
#include "graphics/IQuartz.h"
#include "graphics/UpwardCalls.h"
#include "graphics/filters/ValueObjects.h"
#include "graphics/quartz/BitmapImage.h"
#include "graphics/quartz/QBitmap.h"
#include "platform/foundation/Guarded.h"
#include "platform/imagefilter/CIContext.h"
#include "platform/imagefilter/CIVector.h"
#include "platform/imagefilter/NSAffineTransform.h"

#include <cmath>
#include <cstring>

namespace Korvalune::Graphics {
namespace {

constexpr const char8* kBitmapName = "Bitmap";
constexpr const char8* kInputImage = "inputImage";
constexpr int32 kMaxNameBytes = 4096;

enum class Kind { number, color, image, vector, transform, other };

// The current value itself tells the kind, so no separate type is stored. `setParameter` replaces
// a value only with one of the same kind, which keeps a parameter's type fixed.
Kind kindOf(CFTypeRef value) {
    if (value && CFGetTypeID(value) == CFNumberGetTypeID())
        return Kind::number;
    if (CFObject::cast<CIColor>(value))
        return Kind::color;
    if (CFObject::cast<CIImage>(value))
        return Kind::image;
    if (CFObject::cast<CIVector>(value))
        return Kind::vector;
    if (CFObject::cast<NSAffineTransform>(value))
        return Kind::transform;
    return Kind::other;
}

// Must match the variants that `setParameter` and `getParameter` use: a colour travels as one
// packed integer, a number as a float, the rest as objects.
IBitmapFilter::ParameterType typeOf(Kind kind) {
    switch (kind) {
    case Kind::number:
        return IBitmapFilter::kFloat;
    case Kind::color:
        return IBitmapFilter::kInteger;
    case Kind::image:
        return IBitmapFilter::kBitmap;
    case Kind::vector:
        return IBitmapFilter::kVector;
    case Kind::transform:
        return IBitmapFilter::kMatrix;
    default:
        return IBitmapFilter::kNone;
    }
}

IPtr<const CFString> stringOf(const char8* text) {
    return adopt(CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8));
}

std::string utf8Of(CFStringRef text) {
    // Room for the worst case plus the terminator, but at most 4096 bytes. Ten UTF-16 units need
    // up to 30 bytes, so the size is 31. Text that does not fit makes `CFStringGetCString` fail,
    // and the result is then empty rather than cut.
    const CFIndex size = std::min<CFIndex>(
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(text), kCFStringEncodingUTF8) + 1, kMaxNameBytes);
    std::string buffer(static_cast<size_t>(std::max<CFIndex>(size, 1)), '\0');
    if (!CFStringGetCString(text, buffer.data(), size, kCFStringEncodingUTF8))
        return {};
    buffer.resize(std::strlen(buffer.c_str()));
    return buffer;
}

IPtr<const CFObject> numberOf(double value) {
    return adopt(reinterpret_cast<const CFObject*>(CFNumberCreate(kCFAllocatorDefault, kCFNumberDoubleType, &value)));
}

// Null or a value of another class counts as 0.
double valueOf(CFTypeRef number) {
    double value = 0;
    if (number && CFGetTypeID(number) == CFNumberGetTypeID())
        CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberDoubleType, &value);
    return value;
}

/// A colour component as a byte, truncated.
uint32 byteOf(double component) {
    const double scaled = component * 255;
    // Converting a double outside the target's range is undefined, so the value is bounded first.
    // The comparison sends negatives and NaN to 0, and `std::min` holds the top: 0.5 gives 127.5
    // and so 127, 1.2 gives 255.
    return scaled > 0 ? static_cast<uint32>(std::min(scaled, 255.0)) : 0;
}

template <typename Object>
const Object* objectOf(const IPtr<const CFObject>& value) {
    return CFObject::cast<Object>(value.get());
}

} // namespace

IBitmapFilter* CIBitmapFilter::create(const char8* name, FUnknown*) {
    return name ? guarded([&]() -> IBitmapFilter* { return new CIBitmapFilter(name); }) : nullptr;
}

CIBitmapFilter::CIBitmapFilter(const char8* name) {
    filter = CIFilter::filterWithName(stringOf(name).get());
    // Leaves the parameter list empty, which `render` relies on: its loop then never touches the
    // null `filter`. The extent stays at its initial 200 by 200.
    if (!filter)
        return;
    filter->setDefaults();
    attributes = share(filter->attributes());
    const CFArrayRef keys = filter->inputKeys();
    for (CFIndex i = 0; i < CFArrayGetCount(keys); ++i) {
        const auto key = share(static_cast<CFStringRef>(CFArrayGetValueAtIndex(keys, i)));
        const auto description = static_cast<CFDictionaryRef>(CFDictionaryGetValue(attributes.get(), key.get()));
        if (!description)
            continue;
        const auto className = static_cast<CFStringRef>(CFDictionaryGetValue(description, kCIAttributeClass));
        const std::string kind = className ? utf8Of(className) : std::string();
        IPtr<const CFObject> value;
        if (kind == "CIImage") {
            // Opaque black everywhere stands in until the host gives an image.
            value = CIImage::imageWithColor(CIColor::colorWithRed(0, 0, 0).get());
        } else if (kind == "NSNumber" || kind == "CIColor" || kind == "CIVector" || kind == "NSAffineTransform") {
            value = share(static_cast<const CFObject*>(CFDictionaryGetValue(description, kCIAttributeDefault)));
        } else {
            // Keys of other classes stay hidden from the host; the filter keeps its own default
            // for them.
            continue;
        }
        const std::string keyText = utf8Of(key.get());
        parameters.push_back({key, value, keyText == kInputImage ? kBitmapName : keyText});
    }
}

// Compares with the CoreImage key, not with the host's name, so "Bitmap" must be turned into
// "inputImage" first, as `setParameter` does. The pointer stays good because only the constructor
// adds to `parameters`.
CIBitmapFilter::Parameter* CIBitmapFilter::find(const char8* key) {
    if (!key)
        return nullptr;
    for (Parameter& parameter : parameters) {
        if (utf8Of(parameter.key.get()) == key)
            return &parameter;
    }
    return nullptr;
}

CFDictionaryRef CIBitmapFilter::attributesOf(const Parameter& parameter) const {
    return static_cast<CFDictionaryRef>(CFDictionaryGetValue(attributes.get(), parameter.key.get()));
}

std::pair<double, double> CIBitmapFilter::sliderBounds(const Parameter& parameter) const {
    const CFDictionaryRef description = attributesOf(parameter);
    const CFTypeRef min = CFDictionaryGetValue(description, kCIAttributeSliderMin);
    const CFTypeRef max = CFDictionaryGetValue(description, kCIAttributeSliderMax);
    return min && max ? std::pair{valueOf(min), valueOf(max)} : std::pair{0.0, 1.0};
}

// The mere presence of a type attribute counts; its value is not looked at. Vectors of such keys
// pass to and from the host as fractions of the extent.
bool CIBitmapFilter::isRelative(const Parameter& parameter) const {
    return CFDictionaryGetValue(attributesOf(parameter), kCIAttributeType) != nullptr;
}

// Without an input image the last extent stays, at first 0, 0, 200, 200.
void CIBitmapFilter::refreshExtent() {
    for (const Parameter& parameter : parameters) {
        if (const CIImage* image = parameter.name == kBitmapName ? objectOf<CIImage>(parameter.value) : nullptr) {
            const CGRect rect = image->extent();
            extent = {rect.origin.x, rect.origin.y, rect.size.width, rect.size.height};
        }
    }
}

int32 CIBitmapFilter::getParameterCount(int32 direction) {
    return direction == kInput ? static_cast<int32>(parameters.size()) : 1;
}

const char8* CIBitmapFilter::getParameterName(int32 index, int32 direction) {
    if (direction != kInput)
        return index == 0 ? kBitmapName : nullptr;
    return index >= 0 && index < getParameterCount(kInput) ? parameters[index].name.c_str() : "";
}

uint32 CIBitmapFilter::getParameterType(int32 index, int32 direction) {
    if (direction != kInput)
        return index == 0 ? IBitmapFilter::kBitmap : kNone;
    return index >= 0 && index < getParameterCount(kInput) ? typeOf(kindOf(parameters[index].value.get())) : kNone;
}

ResultCode CIBitmapFilter::setParameter(const char8* name, const FVariant& value) {
    return guarded([&] {
        Parameter* parameter = find(name && std::strcmp(name, kBitmapName) == 0 ? kInputImage : name);
        if (!parameter)
            return resultInvalidArgument;
        const uint16 type = value.getValueType();
        IPtr<const CFObject> converted;
        switch (kindOf(parameter->value.get())) {
        case Kind::number:
            if (type == FVariant::kFloat) {
                const auto [min, max] = sliderBounds(*parameter);
                // With bounds 0 and 100, 0.25 becomes 25. The fraction is not clamped, so 1.5
                // gives 150.
                converted = numberOf(min + value.getFloat() * (max - min));
            }
            break;
        case Kind::color:
            if (type == FVariant::kInteger) {
                // Unsigned, so that `c >> 24` brings alpha down without sign bits: 0x80FF0000
                // gives alpha 128 / 255, red 1, green and blue 0.
                const auto c = static_cast<uint32>(value.getInt());
                converted = CIColor::colorWithRed((c >> 16 & 255) / 255.0, (c >> 8 & 255) / 255.0, (c & 255) / 255.0,
                                                  (c >> 24) / 255.0);
            }
            break;
        case Kind::image:
            if (type == FVariant::kObject) {
                if (query<IQuartzBitmap>(value.getObject()))
                    converted = CIImage::imageWithCGImage(copyImageOf(value.getObject()).get());
            }
            break;
        case Kind::vector:
            if (const auto vector = type == FVariant::kObject ? query<IVector>(value.getObject()) : nullptr) {
                const uint32 count = vector->getKind();
                double values[] = {vector->getValue0(), vector->getValue1(), vector->getValue2(), vector->getValue3()};
                // Even positions are horizontal and scale by the width, odd ones by the height:
                // with a 400 by 300 image, 0.5, 0.5 becomes 200, 150. The extent is refreshed
                // first because the image may have changed since the last use.
                if (isRelative(*parameter)) {
                    refreshExtent();
                    for (int i = 0; i < 4; ++i)
                        values[i] *= i % 2 == 0 ? extent.width : extent.height;
                }
                // A kind without a CoreImage form leaves the value as it was.
                if (count >= 1 && count <= CIVector::kMaxCount)
                    converted = CIVector::vectorWithValues(values, count);
            }
            break;
        case Kind::transform:
            if (const auto matrix = type == FVariant::kObject ? query<ITransformMatrix>(value.getObject()) : nullptr) {
                VTransform<double> numbers{1, 0, 0, 1, 0, 0};
                matrix->getMatrix(numbers);
                auto transform = NSAffineTransform::transform();
                // The order here, m11, m12, m21, m22, tX, tY, must stay the one `getParameter`
                // uses, or a matrix would not read back as it was set.
                transform->setTransformStruct({numbers.m0, numbers.m1, numbers.m2, numbers.m3, numbers.m4, numbers.m5});
                converted = std::move(transform);
            }
            break;
        default:
            break;
        }
        // A variant of the wrong type, or an object without the needed interface, leaves
        // `converted` empty; the old value then stays in place.
        if (!converted)
            return resultInvalidArgument;
        parameter->value = std::move(converted);
        return resultOk;
    });
}

ResultCode CIBitmapFilter::getParameter(const char8* name, FVariant& value, int32 direction) {
    return guarded([&] {
        if (direction == kOutput && name && std::strcmp(name, kBitmapName) == 0) {
            render();
            // Lent from `result`, which the next output read replaces. When `render` made no
            // bitmap this is null, and the answer is still `resultOk`.
            value.borrow(static_cast<FUnknown*>(result.get()));
            return resultOk;
        }
        Parameter* parameter = direction == kInput ? find(name) : nullptr;
        if (!parameter)
            return resultNotImplemented;
        switch (kindOf(parameter->value.get())) {
        case Kind::number: {
            const auto [min, max] = sliderBounds(*parameter);
            value = FVariant(sliderFraction(valueOf(parameter->value.get()), min, max));
            return resultOk;
        }
        case Kind::color: {
            const CIColor* color = objectOf<CIColor>(parameter->value);
            value = FVariant(byteOf(color->alpha()) << 24 | byteOf(color->red()) << 16 | byteOf(color->green()) << 8 |
                             byteOf(color->blue()));
            return resultOk;
        }
        case Kind::vector: {
            const CIVector* vector = objectOf<CIVector>(parameter->value);
            double values[] = {vector->X(), vector->Y(), vector->Z(), vector->W()};
            if (isRelative(*parameter)) {
                refreshExtent();
                // Undoes the scaling in `setParameter`: with a 400 by 300 image, 200, 150 reads as
                // 0.5, 0.5.
                for (int i = 0; i < 4; ++i)
                    values[i] /= i % 2 == 0 ? extent.width : extent.height;
            }
            const auto object =
                makeOwned<Vector>(static_cast<uint32>(vector->count()), values[0], values[1], values[2], values[3]);
            value = FVariant(static_cast<IVector*>(object.get()));
            return resultOk;
        }
        case Kind::transform: {
            const NSAffineTransformStruct m = objectOf<NSAffineTransform>(parameter->value)->transformStruct();
            const auto object =
                makeOwned<TransformMatrixObject>(VTransform<double>{m.m11, m.m12, m.m21, m.m22, m.tX, m.tY});
            value = FVariant(static_cast<ITransformMatrix*>(object.get()));
            return resultOk;
        }
        // An input image can be set and rendered, but not read back.
        default:
            return resultNotImplemented;
        }
    });
}

void CIBitmapFilter::render() {
    // The kept values reach the filter only here, however often they were set before.
    for (const Parameter& parameter : parameters)
        filter->setValueForKey(parameter.value.get(), parameter.key.get());
    // A name that made no filter still renders, into a blank bitmap.
    refreshExtent();
    // Cleared first, so that the early returns below leave no bitmap from an earlier render.
    result = nullptr;
    // An image without bounds, such as the stand-in black, has no bitmap of its size.
    const CGRect rect = CGRectMake(extent.x, extent.y, extent.width, extent.height);
    if (CGRectIsInfinite(rect))
        return;
    const auto bitmap = QBitmap::create({extent.width, extent.height});
    result = bitmap;
    if (!bitmap)
        return;
    bitmap->ensurePixels();
    const auto context = adopt(bitmap->createBitmapContext());
    if (!context)
        return;
    // The bitmap's context has y growing downwards; CoreImage's plane has it growing upwards.
    CGContextScaleCTM(context.get(), 1, -1);
    if (const auto ci = CIContext::contextWithCGContext(context.get(), nullptr)) {
        // After the flip, y from -height to 0 covers the bitmap: with height 300, -300 lands on
        // 300 and 0 stays 0. The source rectangle is the input's extent, so whatever the filter
        // produces outside it is cut off.
        if (const auto output = filter ? filter->outputImage() : nullptr)
            ci->drawImage(output.get(), CGRectMake(0, -extent.height, extent.width, extent.height), rect);
    }
    bitmap->invalidate();
}

// Undoes the mapping of `setParameter`: 25 between 0 and 100 gives 0.25. A value outside the
// bounds gives a fraction outside 0 to 1, as 150 gives 1.5.
double sliderFraction(double value, double min, double max) {
    return max != min ? (value - min) / (max - min) : 0.0;
}

void registerCoreImageFilters(IBitmapFilterFactory* registry, const char8* category) {
    if (!registry)
        return;
    guarded([&] {
        const auto names = CIFilter::filterNamesInCategory(category ? stringOf(category).get() : nullptr);
        for (CFIndex i = 0; names && i < CFArrayGetCount(names.get()); ++i) {
            const std::string name = utf8Of(static_cast<CFStringRef>(CFArrayGetValueAtIndex(names.get(), i)));
            // One creator serves every name, because `BitmapFilterFactory::createFilter` passes
            // the name on to it.
            registry->registerFilter(CIBitmapFilter::create, name.c_str());
        }
    });
}

} // namespace Korvalune::Graphics
