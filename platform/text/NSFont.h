#pragma once

#include "platform/foundation/CFObject.h"
#include "platform/text/CTFont.h"

/// A set of characters. Immutable.
class KORVALUNE_EXPORT NSCharacterSet : public CFObject {
public:
    virtual bool characterIsMember(UniChar character) const noexcept = 0;
};

/// A font as AppKit offers it. Every `NSFont` is a `CTFont` and the reverse, and the same rules hold for both.
class KORVALUNE_EXPORT NSFont : public CFObject {
public:
    /// The user's preferred sans-serif family; null when no font is installed.
    static Korvalune::IPtr<const NSFont> systemFontOfSize(CGFloat size) noexcept;
    static Korvalune::IPtr<const NSFont> boldSystemFontOfSize(CGFloat size) noexcept;
    /// Null for a name that `CTFontCreateWithName` does not know.
    static Korvalune::IPtr<const NSFont> fontWithName(NSString* name, CGFloat size) noexcept;

    static const NSFont* fromCTFont(CTFontRef font) noexcept;
    CTFontRef asCTFont() const noexcept;

    /// The PostScript name, of which `fontWithName` makes the same typeface.
    NSString* fontName() const noexcept;
    CGRect boundingRectForFont() const noexcept;
    Korvalune::IPtr<const NSCharacterSet> coveredCharacterSet() const noexcept;

private:
    friend CTFont;
    NSFont() = default;
};

/// The same key as `kCTFontAttributeName`.
KORVALUNE_C_API const CFStringRef NSFontAttributeName;

/// The width of the text as one line, and that line's height with its leading.
KORVALUNE_C_API CGSize NSStringSizeWithAttributes(NSString* text, CFDictionaryRef attributes);
