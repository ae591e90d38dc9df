#pragma once

#include "graphics/IFont.h"
#include "platform/drawing/CGPath.h"

namespace Korvalune::Graphics {

/// The glyph outlines of one line of text, upright where y grows downwards, with the baseline at the ascent less the
/// descent. Empty for an empty text; null for a null argument and for a face that has no CoreText font.
IPtr<CGPath> createTextOutlines(const char16* text, IFontFace* font);

} // namespace Korvalune::Graphics
