/*
 * Measures a shaped line of text and finds where it starts within a rectangle. The measuring
 * functions shape through withLine and leave their output untouched when it fails.
 */
#include "graphics/quartz/TextLine.h"

#include "graphics/Conversions.h"

namespace Korvalune::Graphics {
namespace {

/// Added to a text's extent when it is aligned, for the antialiased edge.
constexpr double kTextSlack = 0.5;

double widthOf(CTLineRef line) {
    return CTLineGetTypographicBounds(line, nullptr, nullptr, nullptr);
}

} // namespace

ResultCode measureWidth(IFontFace* font, const char16* text, double& width) {
    return withLine(text, font, nullptr, [&](CTLineRef line, ICoreTextFont&) { width = widthOf(line); });
}

ResultCode measureBounds(IFontFace* font, const char16* text, VRect<double>& bounds) {
    return withLine(text, font, nullptr,
                    [&](CTLineRef line, ICoreTextFont&) { bounds = fromCG(CTLineGetBoundsWithOptions(line, 0)); });
}

double alignedStart(CTLineRef line, const VRect<double>& rect, TextAlignment alignment) {
    if (alignment & kRight)
        return rect.x + rect.width - (widthOf(line) + kTextSlack);
    if (alignment & kLeft)
        return rect.x;
    return (rect.width - (widthOf(line) + kTextSlack)) * 0.5 + rect.x;
}

// Without metrics the baseline is the bottom edge. At y 0 and height 20, ascent 10 and descent 4
// give 10 for top, 16 for bottom and 12.75 for centred.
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

} // namespace Korvalune::Graphics
