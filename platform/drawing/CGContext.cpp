/*
 * Creates bitmap contexts and sets the state that later drawing uses. Colours, line style, alpha
 * and shadow live in `state`, which a save pushes onto a stack and a restore brings back. The text
 * matrix and the permission to antialias lie outside it and survive a restore.
 */
#include "platform/drawing/ColorObjects.h"
#include "platform/drawing/ContextObject.h"
#include "platform/drawing/Conversions.h"
#include "platform/drawing/ImageObject.h"

using namespace Korvalune;
using namespace Korvalune::Platform;

namespace {

constexpr size_t kRowAlignment = 32;

} // namespace

CGContextRef CGBitmapContextCreate(void* data, size_t width, size_t height, size_t bitsPerComponent, size_t bytesPerRow,
                                   CGColorSpaceRef space, CGBitmapInfo info) {
    // Applies only to memory of the context's own: 10 RGB pixels take 40 bytes, which round up to
    // 64, and 10 gray ones round up to 32.
    if (!data && bytesPerRow == 0 && space)
        bytesPerRow = (width * (space->isGray ? 1 : 4) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    auto target = describePixels(width, height, bitsPerComponent, bytesPerRow, space, info);
    if (!target || !target->format.premultiplied)
        return nullptr;
    // Empty when the caller brings `data`, so that the context frees only what was allocated here.
    // `calloc` starts the pixels at zero.
    CGContext::OwnMemory memory(data ? nullptr : std::calloc(height, bytesPerRow), std::free);
    target->data = static_cast<uint8_t*>(data ? data : memory.get());
    return target->data ? guarded([&] { return new CGContext(*target, std::move(memory)); }) : nullptr;
}

// Points into the caller's buffer or into the context's own memory, which goes away with the
// context.
void* CGBitmapContextGetData(CGContextRef context) {
    return context ? context->target.data : nullptr;
}

size_t CGBitmapContextGetBytesPerRow(CGContextRef context) {
    return context ? context->target.bytesPerRow : 0;
}

// Every call has painted by the time it returns, so there is nothing to wait for.
void CGContextFlush(CGContextRef) {}
void CGContextSynchronize(CGContextRef) {}

void CGContextSaveGState(CGContextRef context) {
    const auto save = [&] {
        context->savedStates.push_back(context->state);
        return true;
    };
    // Once a save has failed, later ones are counted instead of stored, because restores undo
    // saves in reverse order. One stored save, a failed one and another make the count 2: the next
    // two restores only lower it, and the third brings the stored state back.
    if (context && (context->failedSaves > 0 || !guarded(save)))
        ++context->failedSaves;
}

void CGContextRestoreGState(CGContextRef context) {
    if (!context)
        return;
    if (context->failedSaves > 0) {
        --context->failedSaves;
    } else if (!context->savedStates.empty()) {
        context->state = std::move(context->savedStates.back());
        context->savedStates.pop_back();
    }
}

void CGContextSetAlpha(CGContextRef context, CGFloat alpha) {
    if (context)
        context->state.alpha = Raster::limited(alpha, 0, 1);
}

// Not part of `state`, so a restore leaves it alone, unlike `shouldAntialias`.
void CGContextSetAllowsAntialiasing(CGContextRef context, bool allows) {
    if (context)
        context->allowsAntialiasing = allows;
}

void CGContextSetShouldAntialias(CGContextRef context, bool should) {
    if (context)
        context->state.shouldAntialias = should;
}

// Smoothing is a wish for subpixel antialiasing, which pixels with an alpha channel cannot hold.
void CGContextSetShouldSmoothFonts(CGContextRef, bool) {}

// Colours carry their own space, so all that choosing one does is to start again from its black.
void CGContextSetFillColorSpace(CGContextRef context, CGColorSpaceRef space) {
    if (context && space)
        context->state.fillColor = {};
}

void CGContextSetStrokeColorSpace(CGContextRef context, CGColorSpaceRef space) {
    if (context && space)
        context->state.strokeColor = {};
}

void CGContextSetFillColorWithColor(CGContextRef context, CGColorRef color) {
    if (context && color)
        context->state.fillColor = color->value;
}

void CGContextSetStrokeColorWithColor(CGContextRef context, CGColorRef color) {
    if (context && color)
        context->state.strokeColor = color->value;
}

void CGContextSetRGBFillColor(CGContextRef context, CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
    if (context)
        context->state.fillColor = limitedColor(red, green, blue, alpha);
}

void CGContextSetLineWidth(CGContextRef context, CGFloat width) {
    if (context)
        context->state.stroke.width = width;
}

void CGContextSetLineCap(CGContextRef context, CGLineCap cap) {
    using enum Raster::LineCap;
    // A value outside the enum falls back to butt.
    if (context)
        context->state.stroke.cap = cap == kCGLineCapRound ? round : cap == kCGLineCapSquare ? square : butt;
}

void CGContextSetLineJoin(CGContextRef context, CGLineJoin join) {
    using enum Raster::LineJoin;
    // Miter also serves for values outside the enum.
    if (context)
        context->state.stroke.join = join == kCGLineJoinRound ? round : join == kCGLineJoinBevel ? bevel : miter;
}

void CGContextSetLineDash(CGContextRef context, CGFloat phase, const CGFloat* lengths, size_t count) {
    withContext(context, [&] {
        // Null `lengths` give an empty span, whatever `count` says.
        context->state.stroke.dash = Raster::DashPattern::create(phase, {lengths, lengths ? count : 0});
    });
}

void CGContextSetShadowWithColor(CGContextRef context, CGSize offset, CGFloat blur, CGColorRef color) {
    if (!context)
        return;
    // The offset's y changes sign, as user space counts upwards: (3, -4) becomes (3, 4), whose
    // length is 5.
    const Raster::Point down{offset.width, -offset.height};
    // A null colour, one whose pixel is 0 or an offset beyond the limit removes the shadow instead
    // of keeping the earlier one. An offset of NaN fails the comparison and does so too.
    if (color && color->value.toPixel() != 0 && length(down) <= Raster::Shadow::kMaxOffset)
        context->state.shadow.emplace(down, blur, color->value.toPixel());
    else
        context->state.shadow.reset();
}

void CGContextSetTextMatrix(CGContextRef context, CGAffineTransform matrix) {
    if (context)
        context->textMatrix = matrix;
}

CGAffineTransform CGContextGetTextMatrix(CGContextRef context) {
    return context ? context->textMatrix : CGAffineTransformIdentity;
}

void CGContextSetTextPosition(CGContextRef context, CGFloat x, CGFloat y) {
    if (context) {
        // Scale and rotation stay: (2, 0, 0, 2, 5, 5) moved to (10, 20) becomes (2, 0, 0, 2, 10,
        // 20).
        context->textMatrix.tx = x;
        context->textMatrix.ty = y;
    }
}
