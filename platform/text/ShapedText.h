#pragma once

#include "platform/text/Font.h"

#include <span>

namespace Korvalune::Platform {

struct ShapedGlyph {
    CGPoint position;
    CGFloat advance;
    /// The first code unit of the characters that the glyph stands for.
    uint32_t cluster;
    CGGlyph glyph;
};

struct GlyphRun {
    IPtr<const CTFont> font;
    std::vector<ShapedGlyph> glyphs;

    /// The bounds of the outlines of some of the run's glyphs; `CGRectNull` without any.
    CGRect getInkBounds(std::span<const ShapedGlyph> some) const;
};

/// The glyphs of one line, in points from its origin. Whatever changes only the paint is not part of it.
struct ShapedText {
    /// Recently shaped texts are shared. May be called from any thread.
    static std::shared_ptr<const ShapedText> get(std::u16string_view text, const CTFont& font);

    /// As much of the text's start as fits into `maxWidth` together with `token`, which may be null.
    std::shared_ptr<const ShapedText> truncated(double maxWidth, const ShapedText* token) const;

    /// `CGRectNull` when nothing is drawn.
    CGRect getInkBounds(bool underlined) const;
    CGRect getUnderline() const;
    size_t byteCount() const;

    /// Never given to other glyphs.
    uint64_t id;
    std::u16string text;
    IPtr<const CTFont> font;
    bool rightToLeft = false;
    /// From left to right.
    std::vector<GlyphRun> runs;
    CGPoint end{};
    /// The greatest among the font and its fallbacks.
    CGFloat ascent = 0, descent = 0, leading = 0;
};

} // namespace Korvalune::Platform
