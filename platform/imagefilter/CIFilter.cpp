/*
 * Finds filters in a shared catalogue and gives each filter object one value slot per input. A
 * key's position in the definition's key array also indexes its inputs and the object's values, so
 * the three must keep the same order. Setting a value only stores it; the output image is built
 * from the current values whenever it is asked for.
 */
#include "platform/imagefilter/CIFilter.h"

#include "platform/foundation/Guarded.h"
#include "platform/imagefilter/FilterCatalog.h"

using namespace Korvalune;
using namespace Korvalune::Platform::ImageFilter;

namespace {

// The result points into the catalogue, and a filter keeps a reference to it for life, so entries
// must neither move nor go away while filters exist.
const FilterDefinition* findFilter(CFStringRef name) {
    const auto* catalog = filterCatalog();
    for (size_t i = 0; catalog && name && i < catalog->size(); ++i) {
        if (CFEqual((*catalog)[i].nameString.get(), name))
            return &(*catalog)[i];
    }
    return nullptr;
}

/// The position of the key among the filter's inputs, or -1.
ptrdiff_t indexOf(const FilterDefinition& filter, CFStringRef key) {
    const CFIndex count = CFArrayGetCount(filter.inputKeys.get());
    // A null key skips the loop and yields -1, like a key that the filter lacks.
    for (CFIndex i = 0; key && i < count; ++i) {
        if (CFEqual(CFArrayGetValueAtIndex(filter.inputKeys.get(), i), key))
            return i;
    }
    return -1;
}

bool inCategory(const FilterDefinition& filter, CFStringRef category) {
    for (const CFStringRef* own : filter.categories) {
        if (CFEqual(*own, category))
            return true;
    }
    return false;
}

} // namespace

// Sizing the slots here leaves them all null, which counts as "no value", and makes every position
// found for a key valid.
CIFilter::CIFilter(const Definition& definition) : definition(definition), values(definition.inputs.size()) {}

IPtr<CIFilter> CIFilter::filterWithName(CFStringRef name) noexcept {
    const FilterDefinition* found = findFilter(name);
    return found ? guarded([&] { return adopt(new CIFilter(*found)); }) : nullptr;
}

IPtr<CFArray> CIFilter::filterNamesInCategory(CFStringRef category) noexcept {
    return guarded([&] {
        auto names = adopt(CFArrayCreateMutable(kCFAllocatorDefault, 0));
        const auto* catalog = filterCatalog();
        for (size_t i = 0; names && catalog && i < catalog->size(); ++i) {
            if (!category || inCategory((*catalog)[i], category))
                CFArrayAppendValue(names.get(), (*catalog)[i].nameString.get());
        }
        return names;
    });
}

CFStringRef CIFilter::name() const noexcept {
    return definition.nameString.get();
}

CFArrayRef CIFilter::inputKeys() const noexcept {
    return definition.inputKeys.get();
}

CFArrayRef CIFilter::outputKeys() const noexcept {
    return definition.outputKeys.get();
}

CFDictionaryRef CIFilter::attributes() const noexcept {
    return definition.attributes.get();
}

void CIFilter::setDefaults() noexcept {
    guarded([&] {
        for (size_t i = 0; i < values.size(); ++i) {
            // An input without a default is left as it is, so an image set earlier survives this
            // call.
            if (const auto& makeDefault = definition.inputs[i].makeDefault)
                values[i] = makeDefault();
        }
        lastOutput = nullptr;
    });
}

void CIFilter::setValueForKey(CFTypeRef value, CFStringRef key) noexcept {
    const ptrdiff_t index = indexOf(definition, key);
    // Null passes the class check for any input, since storing it is how a value is removed.
    if (index < 0 || (value && !isOfClass(value, definition.inputs[index].valueClass)))
        return;
    values[index] = share(static_cast<const CFObject*>(value));
    lastOutput = nullptr;
}

CFTypeRef CIFilter::valueForKey(CFStringRef key) const noexcept {
    if (CFEqual(key, kCIOutputImageKey)) {
        // The caller gets a borrowed pointer, so the member has to hold the reference; a local one
        // would release the image on return.
        lastOutput = outputImage();
        return lastOutput.get();
    }
    const ptrdiff_t index = indexOf(definition, key);
    return index < 0 ? nullptr : values[index].get();
}

IPtr<CIImage> CIFilter::outputImage() const noexcept {
    return guarded([&]() -> IPtr<CIImage> {
        // An image has no default to stand in for it; any other input without a value takes its default.
        std::vector<IPtr<const CFObject>> inputs = values;
        // Defaults go into the copy and not into the filter, so an input that was never set still
        // reads as null through valueForKey afterwards.
        for (size_t i = 0; i < inputs.size(); ++i) {
            if (inputs[i])
                continue;
            if (!definition.inputs[i].makeDefault)
                return nullptr;
            inputs[i] = definition.inputs[i].makeDefault();
        }
        return CIImage::create(definition.apply(InputValues(inputs)));
    });
}
