#include "graphics/metal/DrawDeviceImpl.h"
#include "graphics/quartz/TextLine.h"

namespace Korvalune::Graphics::Metal {

ResultCode DrawDeviceImpl::drawString(const char16* string, const VRect<double>& rect, IFontFace* font, Color color,
                                      TextAlignment alignment) {
    if (!string || !font)
        return resultInvalidArgument;
    return inFrame(
        [&] { drawCachedCGTexture(context->rasterCache.drawText(string, rect, *font, color, alignment, cgState())); });
}

ResultCode DrawDeviceImpl::getFontMetrics(IFontFace*, FontMetrics&) {
    return resultNotImplemented;
}

ResultCode DrawDeviceImpl::getStringWidth(IFontFace* font, const char16* string, double& width) {
    return measureWidth(font, string, width);
}

ResultCode DrawDeviceImpl::getStringBounds(IFontFace* font, const char16* string, VRect<double>& bounds) {
    return measureBounds(font, string, bounds);
}

} // namespace Korvalune::Graphics::Metal
