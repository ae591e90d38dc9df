#pragma once

#include "platform/raster/Canvas.h"

namespace Korvalune::Platform::Raster {

/// A blurred, moved and coloured copy of the alpha of what is painted.
class Shadow {
public:
    /// No offset may be greater, so that what casts a visible shadow lies where pixels can be counted.
    static constexpr double kMaxOffset = kMaxPixels / 2.0;

    /// In pixels. The blur is twice the standard deviation of a Gaussian, and is limited so that work is bounded.
    Shadow(Point offset, double blur, Pixel color);

    /// Paints the shadow of what `draw(canvas)` paints, all of which lies in `shapeBounds`.
    template <typename Draw>
    void cast(const Canvas& canvas, const Box& shapeBounds, Workspace& workspace, Draw&& draw) const {
        const PixelBox casting = canvas.visible().moved(-wholeX, -wholeY).grown(reach);
        const PixelBox layer = shapeBounds.touchedPixels().grown(reach).intersection(casting);
        if (!layer.isEmpty())
            paint(canvas, layer, paintChannel(layer, kAlphaChannel, workspace, draw));
    }

private:
    void paint(const Canvas& canvas, const PixelBox& layer, std::vector<uint8_t> alpha) const;

    int wholeX, wholeY;
    float fractionX, fractionY;
    /// Each pass averages the pixels within `radius`, and the next two with `rimWeight`.
    int radius;
    float rimWeight;
    int reach;
    Pixel color;
};

} // namespace Korvalune::Platform::Raster
