#pragma once

#include "platform/drawing/CGPath.h"
#include "platform/text/CTFontDescriptor.h"

/// A typeface at one size, with a matrix. Immutable. Measures and outlines are unhinted, in points, with the origin on
/// the baseline and y growing upwards. A null font gives null, false or zero.
///
/// The matrix shapes glyphs as they are read, with y growing downwards: a negative `c` leans them to the right. It
/// applies to outlines, bounds and advances, and not to the vertical metrics. A null matrix is the identity.
///
/// A size of 0 means 12 points for a new font, and the original's size for a copy. No font is made of a size that is
/// negative, above a million or not a number, or of a matrix that is not finite.
KORVALUNE_OPAQUE_HANDLE(CTFont);
using CTFontRef = const CTFont*;

using CGGlyph = uint16_t;

using CTFontSymbolicTraits = uint32_t;
enum : CTFontSymbolicTraits {
    kCTFontTraitItalic = 1,
    kCTFontTraitBold = 2,
    kCTFontTraitExpanded = 32,
    kCTFontTraitCondensed = 64,
};

enum CTFontOrientation : uint32_t { kCTFontOrientationHorizontal = 1 };

/// `name` is a family, display or PostScript name, in any case, or a family for which one with the same metrics is
/// installed. Any other name gives null.
KORVALUNE_C_API CTFontRef CTFontCreateWithName(CFStringRef name, CGFloat size, const CGAffineTransform* matrix);
/// As above, with the most specific name that the descriptor holds.
KORVALUNE_C_API CTFontRef CTFontCreateWithFontDescriptor(CTFontDescriptorRef descriptor, CGFloat size,
                                                         const CGAffineTransform* matrix);

// A copy keeps the original's matrix when none is given.

/// `attributes` may be null; otherwise it names the copy's typeface.
KORVALUNE_C_API CTFontRef CTFontCreateCopyWithAttributes(CTFontRef font, CGFloat size, const CGAffineTransform* matrix,
                                                         CTFontDescriptorRef attributes);
/// The member of the font's family whose traits are those of `value` within `mask` and the font's own outside it;
/// null when the family has none.
KORVALUNE_C_API CTFontRef CTFontCreateCopyWithSymbolicTraits(CTFontRef font, CGFloat size,
                                                             const CGAffineTransform* matrix,
                                                             CTFontSymbolicTraits value, CTFontSymbolicTraits mask);

KORVALUNE_C_API CTFontSymbolicTraits CTFontGetSymbolicTraits(CTFontRef font);
KORVALUNE_C_API CGAffineTransform CTFontGetMatrix(CTFontRef font);
KORVALUNE_C_API CGFloat CTFontGetAscent(CTFontRef font);
/// Positive below the baseline.
KORVALUNE_C_API CGFloat CTFontGetDescent(CTFontRef font);
KORVALUNE_C_API CGFloat CTFontGetLeading(CTFontRef font);
KORVALUNE_C_API CGFloat CTFontGetCapHeight(CTFontRef font);
/// The middle of the underline; negative below the baseline.
KORVALUNE_C_API CGFloat CTFontGetUnderlinePosition(CTFontRef font);
KORVALUNE_C_API CGFloat CTFontGetUnderlineThickness(CTFontRef font);
/// Holds every glyph of the font.
KORVALUNE_C_API CGRect CTFontGetBoundingBox(CTFontRef font);

/// One glyph for each code unit, without shaping or fallback: 0 for a character that the font lacks and for the
/// second half of a surrogate pair. True when the font has every character.
KORVALUNE_C_API bool CTFontGetGlyphsForCharacters(CTFontRef font, const UniChar* characters, CGGlyph* glyphs,
                                                  CFIndex count);
/// Answers the union of the glyphs' bounds. `rects` may be null. A glyph without an outline has a rectangle of zeros.
KORVALUNE_C_API CGRect CTFontGetBoundingRectsForGlyphs(CTFontRef font, CTFontOrientation orientation,
                                                       const CGGlyph* glyphs, CGRect* rects, CFIndex count);
/// Null for a glyph without an outline. `transform` may be null.
KORVALUNE_C_API CGPathRef CTFontCreatePathForGlyph(CTFontRef font, CGGlyph glyph, const CGAffineTransform* transform);
