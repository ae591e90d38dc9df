/*
 * Picks the three name attributes out of the caller's dictionary into one of its own. Other keys
 * are dropped, and later changes to the caller's dictionary have no effect on the descriptor.
 */
#include "platform/text/CTFontDescriptor.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"
#include "platform/text/AttributeKey.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

const CFStringRef kCTFontFamilyNameAttribute = createAttributeKey("FontFamilyName");
const CFStringRef kCTFontDisplayNameAttribute = createAttributeKey("FontDisplayName");
const CFStringRef kCTFontNameAttribute = createAttributeKey("FontName");

struct CTFontDescriptor final : CFObject {
    const IPtr<CFDictionary> attributes = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0));
};

CTFontDescriptorRef CTFontDescriptorCreateWithAttributes(CFDictionaryRef attributes) {
    return guarded([&]() -> CTFontDescriptorRef {
        auto descriptor = makeOwned<CTFontDescriptor>();
        // An absent name is skipped, so a descriptor may hold no names at all; making a font from
        // it then gives null.
        for (CFStringRef key : {kCTFontFamilyNameAttribute, kCTFontDisplayNameAttribute, kCTFontNameAttribute}) {
            const CFTypeRef value = CFDictionaryGetValue(attributes, key);
            if (value && !CFDictionarySetValue(descriptor->attributes.get(), key, value))
                return nullptr;
        }
        return descriptor.detach();
    });
}

// The added reference belongs to the caller, who must release it; the value may thus outlive the
// descriptor.
CFTypeRef CTFontDescriptorCopyAttribute(CTFontDescriptorRef descriptor, CFStringRef attribute) {
    return descriptor ? CFRetain(CFDictionaryGetValue(descriptor->attributes.get(), attribute)) : nullptr;
}
