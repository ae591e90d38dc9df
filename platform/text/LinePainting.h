#pragma once

#include "platform/drawing/CGContext.h"
#include "platform/text/ShapedText.h"

namespace Korvalune::Platform {

/// Draws the glyphs through the context's text matrix. A null colour is black.
void paintLine(CGContextRef context, const ShapedText& shaped, CGColorRef color, bool underlined);

} // namespace Korvalune::Platform
