/*
 * Draws a system icon directly while the bitmap is pristine, and through QBitmap's stored content
 * afterwards. Locking the pixels first plots the icon into them, so that an accessor starts from
 * the icon's picture.
 */
#include "graphics/quartz/MacOSXIcon.h"

#include "graphics/Conversions.h"
#include "platform/drawing/Icon.h"

namespace Korvalune::Graphics {
namespace {

constexpr VSize<double> kIconSize{512, 512};

} // namespace

MacOSXIcon::MacOSXIcon(Icon* icon) : ImplementsImpl(kIconSize), icon(icon) {}

IBitmapPixelAccessor* MacOSXIcon::lockPixels(uint32 flags) {
    const std::lock_guard lock{mutex};
    // Pixels that exist already are kept, as plotting again would cover changes made to them.
    if (icon && !hasPixels()) {
        ensurePixels();
        const auto context = adopt(createBitmapContext());
        // With y negated, the rectangle from -512 to 0 lands on 0 to 512 and fills the bitmap.
        CGContextScaleCTM(context.get(), 1, -1);
        plot(context.get(), CGRectMake(0, -size.height, size.width, size.height));
    }
    return QBitmap::lockPixels(flags);
}

void MacOSXIcon::draw(CGContextRef context, const VRect<double>& rect, uint64 cacheOwner, CGColorSpaceRef space) {
    if (isPristine())
        plot(context, toCG(rect));
    else
        QBitmap::draw(context, rect, cacheOwner, space);
}

void MacOSXIcon::plot(CGContextRef context, const CGRect& rect) const {
    PlotIconRefInContext(context, &rect, kAlignNone, kTransformNone, nullptr, kPlotIconRefNormalFlags, icon);
}

} // namespace Korvalune::Graphics
