#pragma once

#include "platform/drawing/CGContext.h"
#include "platform/text/CTFont.h"

/// Neighbouring glyphs of a line that share a font and a direction, from left to right. Immutable.
///
/// Positions and bounds are relative to the line's origin. A range counts glyphs; one of length 0 reaches to the end
/// of the run, and one that leaves the run is cut to it.
KORVALUNE_OPAQUE_HANDLE(CTRun);
using CTRunRef = const CTRun*;

KORVALUNE_C_API CFIndex CTRunGetGlyphCount(CTRunRef run);
/// The line's attributes, with the font that the run's glyphs belong to.
KORVALUNE_C_API CFDictionaryRef CTRunGetAttributes(CTRunRef run);
KORVALUNE_C_API void CTRunGetGlyphs(CTRunRef run, CFRange range, CGGlyph* glyphs);
KORVALUNE_C_API void CTRunGetPositions(CTRunRef run, CFRange range, CGPoint* positions);
/// Answers the width. Each of the three pointers may be null.
KORVALUNE_C_API double CTRunGetTypographicBounds(CTRunRef run, CFRange range, CGFloat* ascent, CGFloat* descent,
                                                 CGFloat* leading);
/// The bounds of the outlines, which no context changes; without any, an empty rectangle at the first position.
KORVALUNE_C_API CGRect CTRunGetImageBounds(CTRunRef run, CGContextRef context, CFRange range);
