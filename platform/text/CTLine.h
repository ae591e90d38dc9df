#pragma once

#include "platform/text/CFAttributedString.h"
#include "platform/text/CTRun.h"

/// One line of shaped text in visual order. What its font lacks comes from other installed fonts. Immutable: any
/// number of threads may make, measure and draw lines. The origin is the left end of the baseline and y grows upwards.
/// A null line gives null or zero and draws nothing.
KORVALUNE_OPAQUE_HANDLE(CTLine);
using CTLineRef = const CTLine*;

using CTLineBoundsOptions = CFOptionFlags;
enum : CTLineBoundsOptions { kCTLineBoundsUseGlyphPathBounds = 8 };

enum CTLineTruncationType : uint32_t { kCTLineTruncationEnd = 1 };

KORVALUNE_C_API CTLineRef CTLineCreateWithAttributedString(CFAttributedStringRef string);
/// The line itself when it is no wider than `width`; otherwise as much of its start as fits before `token`, which may
/// be null. Null when not even the token fits.
KORVALUNE_C_API CTLineRef CTLineCreateTruncatedLine(CTLineRef line, double width, CTLineTruncationType type,
                                                    CTLineRef token);

KORVALUNE_C_API CFIndex CTLineGetGlyphCount(CTLineRef line);
/// The line's `CTRun`s from left to right, valid while the line lives.
KORVALUNE_C_API CFArrayRef CTLineGetGlyphRuns(CTLineRef line);
/// Answers the width. Each of the three pointers may be null.
KORVALUNE_C_API double CTLineGetTypographicBounds(CTLineRef line, CGFloat* ascent, CGFloat* descent, CGFloat* leading);
/// Without options, the line's width from the bottom of its leading to the top of its ascent. With glyph path bounds,
/// the bounds of what is drawn, the underline included; a rectangle of zeros when that is nothing.
KORVALUNE_C_API CGRect CTLineGetBoundsWithOptions(CTLineRef line, CTLineBoundsOptions options);

/// Draws the line in its own colour through the context's text matrix. The context's state and path stay as they are.
KORVALUNE_C_API void CTLineDraw(CTLineRef line, CGContextRef context);
