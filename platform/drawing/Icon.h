#pragma once

#include "platform/drawing/CGContext.h"

/// An immutable picture that can be plotted at any size. It is released with `CFRelease`.
KORVALUNE_OPAQUE_HANDLE(Icon);
using IconRef = Icon*;

enum IconAlignmentType : int16_t { kAlignNone };
enum IconTransformType : int16_t { kTransformNone };
enum PlotIconRefFlags : uint32_t { kPlotIconRefNormalFlags };
struct RGBColor;

/// An icon that shows the image, on which it keeps a reference; null for a null image.
KORVALUNE_C_API IconRef IconCreateWithCGImage(CGImageRef image);

/// Fills the rectangle with the icon, placed as `CGContextDrawImage` places an image. Icons have no label.
/// False, with nothing drawn, when the context, the rectangle or the icon is null.
KORVALUNE_C_API bool PlotIconRefInContext(CGContextRef context, const CGRect* rect, IconAlignmentType alignment,
                                          IconTransformType transform, const RGBColor* labelColor,
                                          PlotIconRefFlags flags, IconRef icon);
