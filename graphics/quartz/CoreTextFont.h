#pragma once

#include "graphics/IQuartz.h"
#include "graphics/quartz/FontFaceBase.h"
#include "platform/text/CTLine.h"

#include <mutex>

namespace Korvalune::Graphics {

/// A face over one CoreText font, or over none when its name or size makes no font. Any number of threads may make
/// lines of one face at once.
class CoreTextFont : public ImplementsImpl<FontFaceBase, Directly<ICoreTextFont2>, Indirectly<ICoreTextFont>> {
public:
    CoreTextFont(IFontDescription& description, FontStyle style, double size);

    ResultCode getMetrics(FontMetrics& metrics) override;
    double getSize() override { return size; }
    FontStyle getStyle() override { return style; }
    ResultCode getTextWidth(const char16* text, double& width) override;
    ResultCode getDeviceMetrics(IDrawDevice*, FontMetrics& metrics) override { return getMetrics(metrics); }

    CTFontRef getCTFont() override { return font.get(); }
    /// Without a colour, the line takes the last one that was given.
    CTLineRef createLine(CFStringRef text, CGColorRef color) override;
    ResultCode getLineWidth(CFStringRef text, double& width) override;
    /// A copy of the system font is regular or bold, and has no matrix.
    CTFontRef createCopy(double copySize, const CGAffineTransform* matrix) override;

private:
    const IPtr<const CTFont> font;
    const FontMetrics fontMetrics;
    const double size;
    const FontStyle style;

    std::mutex attributesMutex;
    IPtr<CGColor> lineColor;
    IPtr<CFDictionary> attributes;
};

} // namespace Korvalune::Graphics
