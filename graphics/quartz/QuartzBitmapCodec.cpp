/*
 * Turns the file types that ImageIO can read or write into codec objects. Enumeration merges the
 * two lists of type identifiers, and each codec copies its description and file extensions from
 * the system's type declarations when it is built, so that later queries need no further lookup.
 */
#include "graphics/quartz/QuartzBitmapCodec.h"

#include "graphics/quartz/CFText.h"
#include "graphics/quartz/QuartzBitmapEncoder.h"
#include "platform/foundation/Guarded.h"
#include "platform/imageio/CGImageDestination.h"
#include "platform/imageio/CGImageSource.h"
#include "platform/imageio/UTType.h"

namespace Korvalune::Graphics {
namespace {

/// The strings of an array, which may be null, without its null entries.
std::vector<CFStringRef> stringsOf(CFArrayRef array) {
    // The strings are borrowed and not retained, so the array must outlive the result.
    std::vector<CFStringRef> strings;
    for (CFIndex i = 0; array && i < CFArrayGetCount(array); ++i) {
        if (const CFTypeRef value = CFArrayGetValueAtIndex(array, i))
            strings.push_back(static_cast<CFStringRef>(value));
    }
    return strings;
}

// Compares by content, because the lists for reading and writing may hold different string objects
// for the same type.
bool contains(const std::vector<CFStringRef>& types, CFStringRef type) {
    return std::ranges::any_of(types, [&](CFStringRef other) { return CFEqual(other, type); });
}

/// A type declares one extension as a string, and several as an array.
std::vector<std::u16string> extensionsOf(CFStringRef type) {
    const auto declaration = adopt(UTTypeCopyDeclaration(type));
    const CFTypeRef tags = CFDictionaryGetValue(declaration.get(), kUTTypeTagSpecificationKey);
    const CFTypeRef names = CFGetTypeID(tags) == CFDictionaryGetTypeID()
                                ? CFDictionaryGetValue(static_cast<CFDictionaryRef>(tags), kUTTagClassFilenameExtension)
                                : nullptr;
    std::vector<CFStringRef> strings;
    if (CFGetTypeID(names) == CFStringGetTypeID())
        strings.push_back(static_cast<CFStringRef>(names));
    else if (CFGetTypeID(names) == CFArrayGetTypeID())
        strings = stringsOf(static_cast<CFArrayRef>(names));
    std::vector<std::u16string> extensions;
    for (const CFStringRef name : strings) {
        // The array was cast without looking at its entries, so anything that is not a string is
        // dropped here.
        if (CFGetTypeID(name) == CFStringGetTypeID())
            extensions.push_back(toUTF16String(name));
    }
    return extensions;
}

} // namespace

// The identifier is shared because the enumeration's arrays, from which it is borrowed, end before
// the codec does.
QuartzBitmapCodec::QuartzBitmapCodec(CFStringRef type, bool readable, bool writable)
    : typeIdentifier(share(type)), typeIdentifierText(toUTF16String(type)),
      description(toUTF16String(adopt(UTTypeCopyDescription(type)).get())), extensions(extensionsOf(type)),
      readable(readable), writable(writable) {}

// An index out of range gives null. The text belongs to the codec and stays valid as long as it
// lives.
const char16* QuartzBitmapCodec::getExtension(int32 index) {
    return index >= 0 && index < getExtensionCount() ? extensions[index].c_str() : nullptr;
}

IBitmapEncoder* QuartzBitmapCodec::createEncoder() {
    return guarded([&] { return new QuartzBitmapEncoder{typeIdentifier.get()}; });
}

ResultCode enumerateQuartzBitmapCodecs(IObjectList& list) {
    const auto sourceTypes = adopt(CGImageSourceCopyTypeIdentifiers());
    if (!sourceTypes)
        return resultFalse;
    // This may be null, which gives an empty list and leaves every type without an encoder flag.
    const auto destinationTypes = adopt(CGImageDestinationCopyTypeIdentifiers());
    const auto readable = stringsOf(sourceTypes.get());
    const auto writable = stringsOf(destinationTypes.get());

    // Types that can be both read and written must appear once: readable A and B with writable B
    // and C give A, B, C.
    auto types = readable;
    std::ranges::copy_if(writable, std::back_inserter(types),
                         [&](CFStringRef type) { return !contains(readable, type); });
    for (const CFStringRef type : types) {
        const IPtr<IBitmapCodec> codec =
            makeOwned<QuartzBitmapCodec>(type, contains(readable, type), contains(writable, type));
        if (*codec->getDescription())
            list.add(codec.get());
    }
    return resultOk;
}

} // namespace Korvalune::Graphics
