#pragma once

#include "platform/text/FontFile.h"
#include "platform/text/NSFont.h"
#include "platform/text/Typeface.h"

struct CTFont final : NSFont {
    /// Null for a typeface that is null or cannot be opened, and for a size or matrix that makes no font.
    static Korvalune::IPtr<const CTFont> create(const Korvalune::Platform::Typeface* typeface, CGFloat size,
                                                const CGAffineTransform* matrix = nullptr);

    /// A vertical measure of the design, in points.
    CGFloat measure(double Korvalune::Platform::DesignMetrics::*field) const {
        return file.getMetrics().*field * scale;
    }
    /// `CGRectNull` for a glyph without an outline.
    CGRect getGlyphBounds(CGGlyph glyph) const;
    /// Whether both fonts draw alike.
    bool isSameAs(const CTFont& other) const;

    const Korvalune::Platform::Typeface& typeface;
    const Korvalune::Platform::FontFile& file;
    const CGFloat size;
    const CGAffineTransform matrix;
    /// Points for each font unit.
    const CGFloat scale;
    /// From font units to points, with the matrix.
    const CGAffineTransform glyphTransform;
    /// Equal for fonts that draw alike.
    const uint64_t hash;

private:
    CTFont(const Korvalune::Platform::Typeface& typeface, CGFloat size, const CGAffineTransform& matrix);
};

namespace Korvalune::Platform {

constexpr CGFloat kDefaultFontSize = 12;

/// The rectangle itself, or one of zeros at `origin` in place of `CGRectNull`.
inline CGRect orEmpty(const CGRect& rect, CGPoint origin = {}) {
    return CGRectIsNull(rect) ? CGRect{origin, {}} : rect;
}

} // namespace Korvalune::Platform
