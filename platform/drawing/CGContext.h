#pragma once

#include "platform/drawing/CGImage.h"
#include "platform/drawing/CGPath.h"

/// A drawing target with its state stack and current path, used by one thread at a time.
///
/// User space starts with its origin in the bottom left corner and y growing upwards. Any number may be passed to any
/// call: what cannot be drawn is left out, and nothing spoils later drawing. A null context is ignored.
KORVALUNE_OPAQUE_HANDLE(CGContext);
using CGContextRef = CGContext*;

enum CGLineCap : int32_t { kCGLineCapButt, kCGLineCapRound, kCGLineCapSquare };
enum CGLineJoin : int32_t { kCGLineJoinMiter, kCGLineJoinRound, kCGLineJoinBevel };
enum CGPathDrawingMode : int32_t { kCGPathFill, kCGPathEOFill, kCGPathStroke, kCGPathFillStroke, kCGPathEOFillStroke };

using CGGradientDrawingOptions = uint32_t;
enum : CGGradientDrawingOptions { kCGGradientDrawsBeforeStartLocation = 1, kCGGradientDrawsAfterEndLocation = 2 };

/// A context over `data`, top row first, which must outlive it; over zeroed memory of its own when `data` is null
/// (`bytesPerRow` may then be 0). Pixels are premultiplied RGB in any of the four byte orders, or 8-bit gray.
KORVALUNE_C_API CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent,
                                                   size_t bytesPerRow, CGColorSpaceRef space, CGBitmapInfo info);
KORVALUNE_C_API void* CGBitmapContextGetData(CGContextRef context);
KORVALUNE_C_API size_t CGBitmapContextGetBytesPerRow(CGContextRef context);

/// After either call, everything drawn so far is in the context's memory.
KORVALUNE_C_API void CGContextFlush(CGContextRef context);
KORVALUNE_C_API void CGContextSynchronize(CGContextRef context);

// State. A restore without a save does nothing.
KORVALUNE_C_API void CGContextSaveGState(CGContextRef context);
KORVALUNE_C_API void CGContextRestoreGState(CGContextRef context);
KORVALUNE_C_API void CGContextSetAlpha(CGContextRef context, CGFloat alpha);
KORVALUNE_C_API void CGContextSetAllowsAntialiasing(CGContextRef context, bool allows);
KORVALUNE_C_API void CGContextSetShouldAntialias(CGContextRef context, bool should);
KORVALUNE_C_API void CGContextSetShouldSmoothFonts(CGContextRef context, bool should);
KORVALUNE_C_API void CGContextSetFillColorSpace(CGContextRef context, CGColorSpaceRef space);
KORVALUNE_C_API void CGContextSetStrokeColorSpace(CGContextRef context, CGColorSpaceRef space);
KORVALUNE_C_API void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color);
KORVALUNE_C_API void CGContextSetStrokeColorWithColor(CGContextRef context, CGColorRef color);
KORVALUNE_C_API void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue,
                                              CGFloat alpha);
KORVALUNE_C_API void CGContextSetLineWidth(CGContextRef context, CGFloat width);
KORVALUNE_C_API void CGContextSetLineCap(CGContextRef context, CGLineCap cap);
KORVALUNE_C_API void CGContextSetLineJoin(CGContextRef context, CGLineJoin join);
KORVALUNE_C_API void CGContextSetLineDash(CGContextRef context, CGFloat phase, const CGFloat* lengths, size_t count);
/// Offset and blur are in the context's first user space, whatever the transform. A null colour ends the shadow.
KORVALUNE_C_API void CGContextSetShadowWithColor(CGContextRef context, CGSize offset, CGFloat blur, CGColorRef color);

// Transforms. One that is not finite is ignored. Concatenating what `CGAffineTransformInvert` makes of the current
// transform gives exactly the identity, even when the current one has no inverse.
KORVALUNE_C_API void CGContextConcatCTM(CGContextRef context, CGAffineTransform transform);
KORVALUNE_C_API void CGContextScaleCTM(CGContextRef context, CGFloat x, CGFloat y);
KORVALUNE_C_API void CGContextTranslateCTM(CGContextRef context, CGFloat x, CGFloat y);
KORVALUNE_C_API CGAffineTransform CGContextGetCTM(CGContextRef context);
/// Into pixels counted upwards: the identity for a new context, (1, 0, 0, -1, 0, height) for a flipped one.
KORVALUNE_C_API CGAffineTransform CGContextGetUserSpaceToDeviceSpaceTransform(CGContextRef context);
/// These three count pixel rows from the top, as memory does.
KORVALUNE_C_API CGRect CGContextConvertRectToDeviceSpace(CGContextRef context, CGRect rect);
KORVALUNE_C_API CGRect CGContextConvertRectToUserSpace(CGContextRef context, CGRect rect);
KORVALUNE_C_API CGSize CGContextConvertSizeToDeviceSpace(CGContextRef context, CGSize size);

// The current path. Points are transformed as they are added; painting or clipping empties the path.
KORVALUNE_C_API void CGContextBeginPath(CGContextRef context);
KORVALUNE_C_API void CGContextMoveToPoint(CGContextRef context, CGFloat x, CGFloat y);
KORVALUNE_C_API void CGContextAddLineToPoint(CGContextRef context, CGFloat x, CGFloat y);
KORVALUNE_C_API void CGContextAddRect(CGContextRef context, CGRect rect);
KORVALUNE_C_API void CGContextAddRects(CGContextRef context, const CGRect* rects, size_t count);
KORVALUNE_C_API void CGContextAddEllipseInRect(CGContextRef context, CGRect rect);
KORVALUNE_C_API void CGContextAddPath(CGContextRef context, CGPathRef path);
KORVALUNE_C_API void CGContextReplacePathWithStrokedPath(CGContextRef context);
KORVALUNE_C_API CGRect CGContextGetPathBoundingBox(CGContextRef context);
KORVALUNE_C_API CGPoint CGContextGetPathCurrentPoint(CGContextRef context);

// Painting.
KORVALUNE_C_API void CGContextDrawPath(CGContextRef context, CGPathDrawingMode mode);
KORVALUNE_C_API void CGContextFillPath(CGContextRef context);
KORVALUNE_C_API void CGContextFillRect(CGContextRef context, CGRect rect);
KORVALUNE_C_API void CGContextStrokeRect(CGContextRef context, CGRect rect);
KORVALUNE_C_API void CGContextClearRect(CGContextRef context, CGRect rect);
/// Two points make a line.
KORVALUNE_C_API void CGContextStrokeLineSegments(CGContextRef context, const CGPoint* points, size_t count);
KORVALUNE_C_API void CGContextDrawLinearGradient(CGContextRef context, CGGradientRef gradient, CGPoint start,
                                                 CGPoint end, CGGradientDrawingOptions options);
KORVALUNE_C_API void CGContextDrawRadialGradient(CGContextRef context, CGGradientRef gradient, CGPoint startCenter,
                                                 CGFloat startRadius, CGPoint endCenter, CGFloat endRadius,
                                                 CGGradientDrawingOptions options);
/// The image's top row lies along the rectangle's greatest y.
KORVALUNE_C_API void CGContextDrawImage(CGContextRef context, CGRect rect, CGImageRef image);
/// Fills the clip with copies of the image, one of which lies in `tile`.
KORVALUNE_C_API void CGContextDrawTiledImage(CGContextRef context, CGRect tile, CGImageRef image);

// Clipping only ever narrows. An empty path clips nothing.
KORVALUNE_C_API void CGContextClip(CGContextRef context);
KORVALUNE_C_API void CGContextEOClip(CGContextRef context);
KORVALUNE_C_API void CGContextClipToRect(CGContextRef context, CGRect rect);
/// Painting shows by the image's alpha, or by its value when it is gray, and not at all outside the rectangle.
KORVALUNE_C_API void CGContextClipToMask(CGContextRef context, CGRect rect, CGImageRef mask);
/// In user space; `CGRectNull` when nothing is left.
KORVALUNE_C_API CGRect CGContextGetClipBoundingBox(CGContextRef context);

// Where text is drawn. The text matrix is not part of the saved state; the position is its translation.
KORVALUNE_C_API void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform matrix);
KORVALUNE_C_API CGAffineTransform CGContextGetTextMatrix(CGContextRef context);
KORVALUNE_C_API void CGContextSetTextPosition(CGContextRef context, CGFloat x, CGFloat y);
