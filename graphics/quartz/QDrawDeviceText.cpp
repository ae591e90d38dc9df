/*
 * Draws and measures single lines of text with CoreText. The drawing methods have withLine build a
 * line from string, font and colour, work out its baseline, and pass both to drawTextLine; the
 * width and bounds queries go to the measuring helpers.
 */
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/SavedGState.h"
#include "graphics/quartz/TextLine.h"

namespace Korvalune::Graphics {

void QDrawDevice::drawTextLine(CTLineRef line, const VPoint<double>& baseline, bool smooth) {
    const SavedGState saved{context};
    // When this is false, font smoothing stays as the context has it and is not switched off.
    if (smooth)
        CGContextSetShouldSmoothFonts(context, true);
    CGContextSetShouldAntialias(context, true);
    CGContextSetTextPosition(context, baseline.x, baseline.y);
    CTLineDraw(line, context);
}

ResultCode QDrawDevice::drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                                   TextAlignment alignment) {
    return guardedOperation([&] {
        return withLine(string, font, getCachedColor(color), [&](CTLineRef line, ICoreTextFont&) {
            drawTextLine(line, {alignedStart(line, rect, alignment), alignedBaseline(*font, rect, alignment)}, true);
        });
    });
}

ResultCode QDrawDevice::drawText(const char16* string, const VPoint<double>& point, IFontFace* font, Color color) {
    return guardedOperation([&] {
        return withLine(string, font, getCachedColor(color), [&](CTLineRef line, ICoreTextFont& coreTextFont) {
            // The point marks the top of the text while CoreText wants the baseline, so the ascent
            // is added: y 100 with an ascent of 12 draws at 112.
            drawTextLine(line, {point.x, point.y + CTFontGetAscent(coreTextFont.getCTFont())}, false);
        });
    });
}

ResultCode QDrawDevice::reservedTextOperation() {
    return resultFalse;
}

ResultCode QDrawDevice::getFontMetrics(IFontFace*, FontMetrics&) {
    return resultNotImplemented;
}

ResultCode QDrawDevice::getStringWidth(IFontFace* font, const char16* string, double& width) {
    return guardedOperation([&] { return measureWidth(font, string, width); });
}

ResultCode QDrawDevice::getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) {
    return guardedOperation([&] { return measureBounds(font, string, bounds); });
}

} // namespace Korvalune::Graphics
