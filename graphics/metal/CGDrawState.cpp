/*
 * Turns a drawing state into a cache key and into the settings of a CoreGraphics context.
 */
#include "graphics/metal/CGDrawState.h"

#include "graphics/Conversions.h"
#include "graphics/quartz/ColorSpace.h"

namespace Korvalune::Graphics::Metal {

uint64 CGDrawState::getHash(bool geometryOnly) const {
    PictureKey key;
    key.fold(scale, toPixels);
    if (!geometryOnly) {
        key.fold(antialias, fillColor, strokeColor, lineWidth, lineStyle.cap, lineStyle.join, lineStyle.dashOffset);
        for (const double length : lineStyle.dashes())
            key.fold(length);
    }
    return key.value;
}

void CGDrawState::applyTo(CGContextRef context) const {
    // CoreGraphics counts y from the bottom, so after toPixels y becomes pixelHeight - y: 30 in a
    // height of 100 ends at 70.
    CGContextConcatCTM(context, toCG(VTransform<double>{1, 0, 0, -1, 0, static_cast<double>(pixelHeight)} * toPixels));
    CGContextSetFillColorWithColor(context, createCGColor(getDefaultColorSpace(), fillColor).get());
    CGContextSetStrokeColorWithColor(context, createCGColor(getDefaultColorSpace(), strokeColor).get());
    CGContextSetShouldAntialias(context, antialias);
    CGContextSetLineWidth(context, lineWidth);
    // The cast relies on LineStyle numbering its caps as CoreGraphics does; a value past the last
    // known one becomes a butt cap, and joins fall back to miter likewise.
    CGContextSetLineCap(context, lineStyle.cap <= LineStyle::kCapSquare ? static_cast<CGLineCap>(lineStyle.cap)
                                                                        : kCGLineCapButt);
    CGContextSetLineJoin(context, lineStyle.join <= LineStyle::kJoinBevel ? static_cast<CGLineJoin>(lineStyle.join)
                                                                          : kCGLineJoinMiter);
    const auto dashes = lineStyle.dashes();
    // A count of 0 gives a solid line.
    CGContextSetLineDash(context, dashes.empty() ? 0 : lineStyle.dashOffset, dashes.data(), dashes.size());
}

} // namespace Korvalune::Graphics::Metal
