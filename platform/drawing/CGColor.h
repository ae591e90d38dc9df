#pragma once

#include "platform/drawing/CGGeometry.h"
#include "platform/foundation/CFCollections.h"

// Colour spaces, colours and gradients are immutable. RGB is sRGB, on every display.

KORVALUNE_OPAQUE_HANDLE(CGColorSpace);
using CGColorSpaceRef = CGColorSpace*;
using CGDirectDisplayID = uint32_t;

KORVALUNE_C_API CGColorSpaceRef CGColorSpaceCreateDeviceRGB();
KORVALUNE_C_API CGColorSpaceRef CGColorSpaceCreateDeviceGray();
KORVALUNE_C_API CGDirectDisplayID CGMainDisplayID();
KORVALUNE_C_API CGColorSpaceRef CGDisplayCopyColorSpace(CGDirectDisplayID display);

KORVALUNE_OPAQUE_HANDLE(CGColor);
using CGColorRef = CGColor*;

/// `components` are the space's own (red, green and blue, or gray) and then alpha, from 0 to 1, not premultiplied.
KORVALUNE_C_API CGColorRef CGColorCreate(CGColorSpaceRef space, const CGFloat* components);
KORVALUNE_C_API void CGColorRelease(CGColorRef color);

KORVALUNE_OPAQUE_HANDLE(CGGradient);
using CGGradientRef = CGGradient*;

/// One location from 0 to 1 for each colour, in any order; null locations spread the colours evenly.
KORVALUNE_C_API CGGradientRef CGGradientCreateWithColors(CGColorSpaceRef space, CFArrayRef colors,
                                                         const CGFloat* locations);
