#pragma once

#include "graphics/quartz/QBitmap.h"

namespace Korvalune::Graphics {

/// A system icon as a bitmap. It plots the icon at whatever size it is drawn, until it gets an image or its pixels
/// change. The icon may be null; the host keeps it alive for as long as the bitmap lives.
class MacOSXIcon final : public ImplementsImpl<QBitmap, Directly<IMacOSXIcon>> {
public:
    explicit MacOSXIcon(Icon* icon);

    IBitmapPixelAccessor* lockPixels(uint32 flags) override;
    void draw(CGContextRef context, const VRect<double>& rect, uint64 cacheOwner, CGColorSpaceRef space) override;
    Icon* getIconRef() override { return icon; }

private:
    void plot(CGContextRef context, const CGRect& rect) const;

    Icon* const icon;
};

} // namespace Korvalune::Graphics
