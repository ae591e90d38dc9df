/*
 * Puts the AppKit font calls on top of Core Text. An `NSFont` is the base part of a `CTFont`, so
 * changing between the two is only a cast, and the getters read the `CTFont` or pass it on. System
 * fonts come from the catalogue's typeface, other fonts from a lookup by name.
 */
#include "platform/text/NSFont.h"

#include "platform/foundation/Guarded.h"
#include "platform/text/CTLine.h"
#include "platform/text/Font.h"
#include "platform/text/FontCatalog.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

class CoveredCharacterSet final : public NSCharacterSet {
public:
    explicit CoveredCharacterSet(const FontFile& file) : file(file) {}

    // Glyph 0 is what a font uses for characters that it lacks.
    bool characterIsMember(UniChar character) const noexcept override { return file.getGlyph(character) != 0; }

private:
    // Not owned: the file must outlive the set.
    const FontFile& file;
};

// The callers are `noexcept`, so an exception that got past `guarded` would end the program.
IPtr<const NSFont> createSystemFont(CGFloat size, bool bold) {
    return guarded([&] { return CTFont::create(FontCatalog::get().findSystemTypeface(bold), size); });
}

} // namespace

IPtr<const NSFont> NSFont::systemFontOfSize(CGFloat size) noexcept {
    return createSystemFont(size, false);
}

IPtr<const NSFont> NSFont::boldSystemFontOfSize(CGFloat size) noexcept {
    return createSystemFont(size, true);
}

IPtr<const NSFont> NSFont::fontWithName(NSString* name, CGFloat size) noexcept {
    return adopt(CTFontCreateWithName(name, size, nullptr));
}

const NSFont* NSFont::fromCTFont(CTFontRef font) noexcept {
    return font;
}

CTFontRef NSFont::asCTFont() const noexcept {
    // The downcast relies on the private default constructor, which is open only to the friend
    // `CTFont`.
    return static_cast<CTFontRef>(this);
}

NSString* NSFont::fontName() const noexcept {
    // Borrowed: the typeface keeps owning the string.
    return asCTFont()->typeface.postScriptName.get();
}

CGRect NSFont::boundingRectForFont() const noexcept {
    return CTFontGetBoundingBox(asCTFont());
}

IPtr<const NSCharacterSet> NSFont::coveredCharacterSet() const noexcept {
    return guarded([&] { return makeOwned<CoveredCharacterSet>(asCTFont()->file); });
}

CGSize NSStringSizeWithAttributes(NSString* text, CFDictionaryRef attributes) {
    const auto string = adopt(CFAttributedStringCreate(kCFAllocatorDefault, text, attributes));
    return CTLineGetBoundsWithOptions(adopt(CTLineCreateWithAttributedString(string.get())).get(), 0).size;
}
