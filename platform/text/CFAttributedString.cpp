/*
 * Copies the font, colour and underline out of a dictionary into the fields of a string object, so
 * that shaping and drawing never look up keys. The keys are made while the program's statics are
 * initialised, and the order of their definitions matters.
 */
#include "platform/text/CFAttributedString.h"

#include "platform/foundation/Guarded.h"
#include "platform/text/AttributeKey.h"
#include "platform/text/AttributedString.h"
#include "platform/text/FontCatalog.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

const CFStringRef kCTFontAttributeName = createAttributeKey("Font");
const CFStringRef kCTForegroundColorAttributeName = createAttributeKey("ForegroundColor");
const CFStringRef kCTUnderlineStyleAttributeName = createAttributeKey("UnderlineStyle");
// The very object above, not an equal string. It has to stay below it: statics of one file are
// initialised from top to bottom, and higher up it would copy a null.
const CFStringRef NSFontAttributeName = kCTFontAttributeName;

CFAttributedStringRef CFAttributedStringCreate(CFAllocatorRef, CFStringRef text, CFDictionaryRef attributes) {
    if (!text)
        return nullptr;
    return guarded([&] {
        auto string = makeOwned<CFAttributedString>();
        string->text = share(text);
        string->font = share(CFObject::cast<CTFont>(CFDictionaryGetValue(attributes, kCTFontAttributeName)));
        // With no system typeface either, `create` gives null. The string is still made, but no
        // line can be made from it.
        if (!string->font)
            string->font = CTFont::create(FontCatalog::get().findSystemTypeface(false), kDefaultFontSize);
        const CFTypeRef color = CFDictionaryGetValue(attributes, kCTForegroundColorAttributeName);
        string->color = share(static_cast<CGColorRef>(const_cast<void*>(color)));
        // Stays when the key is absent. Any other number than 0 underlines: a style of 2 is kept
        // as plain `true`.
        int32_t underline = kCTUnderlineStyleNone;
        if (const CFTypeRef style = CFDictionaryGetValue(attributes, kCTUnderlineStyleAttributeName))
            CFNumberGetValue(static_cast<CFNumberRef>(style), kCFNumberSInt32Type, &underline);
        string->underlined = underline != kCTUnderlineStyleNone;
        return string.detach();
    });
}
