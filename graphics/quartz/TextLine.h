#pragma once

#include "graphics/IFont.h"
#include "graphics/IQuartz.h"
#include "graphics/quartz/CFText.h"
#include "platform/text/CTLine.h"

/// Shaping, measuring and aligning one line of text, for both backends.
namespace Korvalune::Graphics {

/// The text matrix of a context whose y grows downwards.
constexpr CGAffineTransform kUprightText{1, 0, 0, -1, 0, 0};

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

ResultCode measureWidth(IFontFace* font, const char16* text, double& width);
ResultCode measureBounds(IFontFace* font, const char16* text, VRect<double>& bounds);

double alignedStart(CTLineRef line, const VRect<double>& rect, TextAlignment alignment);
double alignedBaseline(IFontFace& font, const VRect<double>& rect, TextAlignment alignment);

} // namespace Korvalune::Graphics
