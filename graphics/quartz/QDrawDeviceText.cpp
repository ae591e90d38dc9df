#include "graphics/Conversions.h"
#include "graphics/IFont.h"
#include "graphics/quartz/CFText.h"
#include "graphics/quartz/QDrawDevice.h"
#include "graphics/quartz/SavedGState.h"
#include "platform/text/CTLine.h"

namespace Korvalune::Graphics {

namespace {

/// Added to a text's extent when it is aligned, for the antialiased edge.
constexpr double kTextSlack = 0.5;

/// Shapes the text and hands the line and its font to `use`.
template <typename Use>
ResultCode withLine(const char16* text, IFontFace* font, CGColorRef color, Use use) {
    const auto coreTextFont = query<ICoreTextFont>(font);
    if (!coreTextFont || !text)
        return resultInvalidArgument;
    const auto string = createCFString(text);
    const auto line = adopt(string ? coreTextFont->createLine(string.get(), color) : nullptr);
    if (!line)
        return resultInternalError;
    use(line.get(), *coreTextFont);
    return resultOk;
}

double widthOf(CTLineRef line) {
    return CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr);
}

double alignedStart(CTLineRef line, const VRect<double>& rect, TextAlignment alignment) {
    if (alignment & kRight)
        return rect.x + rect.width - (widthOf(line) + kTextSlack);
    if (alignment & kLeft)
        return rect.x;
    return (rect.width - (widthOf(line) + kTextSlack)) * 0.5 + rect.x;
}

double alignedBaseline(IFontFace& font, const VRect<double>& rect, TextAlignment alignment) {
    FontMetrics metrics;
    if (font.getMetrics(metrics) != resultOk)
        return rect.y + rect.height;
    if (alignment & kTop)
        return rect.y + metrics.ascent;
    if (alignment & kBottom)
        return rect.y + rect.height - metrics.descent;
    return rect.y + (rect.height - (metrics.ascent + metrics.descent + kTextSlack)) * 0.5 + metrics.ascent;
}

} // namespace

void QDrawDevice::drawTextLine(CTLineRef line, const VPoint<double>& baseline, bool smooth) {
    const SavedGState saved{context};
    if (smooth)
        CGContextSetShouldSmoothFonts(context, true);
    CGContextSetShouldAntialias(context, true);
    CGContextSetTextPosition(context, baseline.x, baseline.y);
    CTLineDraw(line, context);
}

ResultCode QDrawDevice::drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                                   TextAlignment alignment) {
    return withLine(string, font, getCachedColor(color), [&](CTLineRef line, ICoreTextFont&) {
        drawTextLine(line, {alignedStart(line, rect, alignment), alignedBaseline(*font, rect, alignment)}, true);
    });
}

ResultCode QDrawDevice::drawText(const char16* string, const VPoint<double>& point, IFontFace* font, Color color) {
    return withLine(string, font, getCachedColor(color), [&](CTLineRef line, ICoreTextFont& coreTextFont) {
        drawTextLine(line, {point.x, point.y + CTFontGetAscent(coreTextFont.getCTFont())}, false);
    });
}

ResultCode QDrawDevice::reservedTextOperation() {
    return resultFalse;
}

ResultCode QDrawDevice::getFontMetrics(IFontFace*, FontMetrics&) {
    return resultNotImplemented;
}

ResultCode QDrawDevice::getStringWidth(IFontFace* font, const char16* string, double& width) {
    return withLine(string, font, nullptr, [&](CTLineRef line, ICoreTextFont&) { width = widthOf(line); });
}

ResultCode QDrawDevice::getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) {
    return withLine(string, font, nullptr,
                    [&](CTLineRef line, ICoreTextFont&) { bounds = fromCG(CTLineGetBoundsWithOptions(line, 0)); });
}

} // namespace Korvalune::Graphics
