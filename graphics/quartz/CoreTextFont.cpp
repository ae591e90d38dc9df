#include "graphics/quartz/CoreTextFont.h"

#include "graphics/quartz/CFText.h"
#include "graphics/quartz/CoreTextFontDescription.h"
#include "platform/text/NSFont.h"

namespace Korvalune::Graphics {
namespace {

constexpr struct {
    FontStyle style;
    CTFontSymbolicTraits trait;
} kStyleTraits[] = {{kBold, kCTFontTraitBold},
                    {kItalic, kCTFontTraitItalic},
                    {kCondensed, kCTFontTraitCondensed},
                    {kExpanded, kCTFontTraitExpanded}};

// The traits that can still be asked for by name when a matrix does the work of italic.
constexpr CTFontSymbolicTraits kUprightTraits = kCTFontTraitBold | kCTFontTraitCondensed | kCTFontTraitExpanded;

/// Stands in for the italic face of a family that has none.
constexpr CGAffineTransform kSlant{1, 0, -0.25, 1, 0, 0};

IPtr<const CTFont> createSystemFont(double size, FontStyle style) {
    // Bold is the one style chosen here; createStyledFont asks for the others afterwards.
    const auto font = style & kBold ? NSFont::boldSystemFontOfSize(size) : NSFont::systemFontOfSize(size);
    return font ? share(font->asCTFont()) : nullptr;
}

IPtr<const CTFont> createFamilyFont(CFStringRef family, double size) {
    const CFTypeRef key = kCTFontFamilyNameAttribute;
    const CFTypeRef value = family;
    const auto attributes = adopt(CFDictionaryCreate(kCFAllocatorDefault, &key, &value, 1));
    const auto descriptor = adopt(CTFontDescriptorCreateWithAttributes(attributes.get()));
    return adopt(CTFontCreateWithFontDescriptor(descriptor.get(), size, nullptr));
}

// Gives the traits the style asks for and the font lacks. With kBold and kItalic asked of a font
// that is already bold, the result is kCTFontTraitItalic alone; 0 means there is nothing to add.
CTFontSymbolicTraits getMissingTraits(CTFontRef font, FontStyle style) {
    CTFontSymbolicTraits traits = 0;
    for (const auto& pair : kStyleTraits) {
        if (style & pair.style)
            traits |= pair.trait;
    }
    return traits & ~CTFontGetSymbolicTraits(font);
}

IPtr<const CTFont> createSlantedFont(CTFontRef font, CFStringRef family, double size, CTFontSymbolicTraits wanted) {
    // When italic was the only trait missing, this is 0 and the plain slanted font below is made
    // at once. Otherwise the other traits are tried together with the slant, and given up if no
    // such font exists. Size 0 keeps the size of the font being copied.
    if (const CTFontSymbolicTraits others = wanted & kUprightTraits) {
        if (auto slanted = adopt(CTFontCreateCopyWithSymbolicTraits(font, 0, &kSlant, kUprightTraits, others)))
            return slanted;
    }
    return adopt(CTFontCreateWithName(family, size, &kSlant));
}

IPtr<const CTFont> createStyledFont(std::u16string_view name, double size, FontStyle style) {
    auto font = name == kSystemFontName ? createSystemFont(size, style) : nullptr;
    // The family stays null once the system font is found, which also keeps that font away from
    // the slanting below. If there is no system font, its name is looked up like a family.
    const auto family = font ? nullptr : createCFString(name);
    if (family)
        font = createFamilyFont(family.get(), size);

    // No font means no wanted traits, so the return below also serves the failed lookup and gives
    // null.
    const CTFontSymbolicTraits wanted = font ? getMissingTraits(font.get(), style) : 0;
    if (wanted == 0)
        return font;
    auto styled =
        adopt(CTFontCreateCopyWithSymbolicTraits(font.get(), 0, nullptr, kUprightTraits | kCTFontTraitItalic, wanted));
    // The slant is a last resort, for a family font of which italic was asked and could not be
    // had.
    if (!styled && family && (wanted & kCTFontTraitItalic))
        styled = createSlantedFont(font.get(), family.get(), size, wanted);
    // A style that cannot be met is no failure: the face then keeps the font it found first.
    return styled ? styled : font;
}

FontMetrics readMetrics(CTFontRef font) {
    FontMetrics metrics{CTFontGetAscent(font), CTFontGetDescent(font), CTFontGetLeading(font),
                        CTFontGetCapHeight(font)};
    // A null box has no meaningful width, so maxWidth then keeps its initial value.
    if (const CGRect box = CTFontGetBoundingBox(font); !CGRectIsNull(box))
        metrics.maxWidth = box.size.width;
    return metrics;
}

IPtr<CFDictionary> createAttributes(CTFontRef font, FontStyle style) {
    auto attributes = adopt(CFDictionaryCreateMutable(kCFAllocatorDefault, 0));
    // Any failed step gives null instead of a half-filled dictionary. createLine then stores
    // nothing of use and tries again at its next call.
    if (!CFDictionarySetValue(attributes.get(), kCTFontAttributeName, font))
        return nullptr;
    if (style & kUnderline) {
        const int32 single = kCTUnderlineStyleSingle;
        const auto number = adopt(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &single));
        if (!number || !CFDictionarySetValue(attributes.get(), kCTUnderlineStyleAttributeName, number.get()))
            return nullptr;
    }
    return attributes;
}

} // namespace

// Members are initialised in the order of their declaration, so font has to stay declared before
// fontMetrics, which is read from it. Inside these initialisers size and style mean the
// parameters.
CoreTextFont::CoreTextFont(IFontDescription& description, FontStyle style, double size)
    : ImplementsImpl(share(&description)), font(createStyledFont(description.getName(), size, style)),
      fontMetrics(readMetrics(font.get())), size(size), style(style) {}

ResultCode CoreTextFont::getMetrics(FontMetrics& metrics) {
    if (!font)
        return resultInternalError;
    metrics = fontMetrics;
    return resultOk;
}

ResultCode CoreTextFont::getTextWidth(const char16* text, double& width) {
    // Null text is an invalid argument, while text that cannot be turned into a line gives
    // resultFalse from getLineWidth.
    return text ? getLineWidth(createCFString(text).get(), width) : resultInvalidArgument;
}

// The caller owns the line that is returned. Null means there was no text, no font or no
// attributes to make it with.
CTLineRef CoreTextFont::createLine(CFStringRef text, CGColorRef color) {
    if (!text || !font)
        return nullptr;
    // Covers both the dictionary and lineColor, and is held until the attributed string has been
    // made from them.
    std::unique_lock lock{attributesMutex};
    if (!attributes)
        attributes = createAttributes(font.get(), style);
    if (!attributes)
        return nullptr;
    // Colours are compared by pointer, so an equal colour in another object is simply set again.
    // lineColor changes only after the dictionary has taken the colour, which keeps the two in
    // step, and its reference stops the address from being reused by a new colour.
    if (color && lineColor != color) {
        if (!CFDictionarySetValue(attributes.get(), kCTForegroundColorAttributeName, color))
            return nullptr;
        lineColor = share(color);
    }
    const auto string = adopt(CFAttributedStringCreate(kCFAllocatorDefault, text, attributes.get()));
    // The string has its own copy of the attributes, so other threads need not wait for the shaping.
    lock.unlock();
    return CTLineCreateWithAttributedString(string.get());
}

ResultCode CoreTextFont::getLineWidth(CFStringRef text, double& width) {
    // The line needs no colour, since a colour does not alter the width.
    const auto line = adopt(createLine(text, nullptr));
    if (!line)
        return resultFalse;
    width = CTLineGetTypographicBounds(line.get(), nullptr, nullptr, nullptr);
    return resultOk;
}

CTFontRef CoreTextFont::createCopy(double copySize, const CGAffineTransform* matrix) {
    // The system font is made anew from the size and the stored style instead of being copied, and
    // detach passes its reference to the caller.
    if (font && getDescription()->getName() == kSystemFontName)
        return createSystemFont(copySize, style).detach();
    return CTFontCreateCopyWithAttributes(font.get(), copySize, matrix, nullptr);
}

} // namespace Korvalune::Graphics
