#pragma once

#include "platform/raster/Clip.h"
#include "platform/raster/Rasterizer.h"

namespace Korvalune::Platform::Raster {

/// Memory that painting keeps from one call to the next, so that it seldom allocates.
struct Workspace {
    Rasterizer rasterizer;
    std::vector<uint8_t> shapeCoverage, clippedCoverage, workingPixels;
};

/// Paints shapes, given in pixels, into a target through a clip. It borrows all three.
class Canvas {
public:
    /// The target's first pixel lies at (`left`, `top`), and the clip within the target.
    Canvas(const Pixmap& target, const Clip& clip, Workspace& workspace, int left = 0, int top = 0)
        : target(target), clip(clip), workspace(workspace), left(left), top(top) {}

    const Pixmap& pixels() const { return target; }
    const PixelBox& visible() const { return clip.bounds(); }

    void fillBox(const Box& box, bool antialias, const Paint& paint, uint8_t opacity = 255) const;
    void fillPath(const Path& path, FillRule rule, bool antialias, const Paint& paint, uint8_t opacity = 255) const;
    void fillMask(const PixelBox& bounds, Coverage coverage, const Paint& paint, uint8_t opacity = 255) const;

private:
    void paintArea(const Box& area, const PixelBox& coverageBounds, Coverage coverage, const Paint& paint,
                   uint8_t opacity) const;
    void paintPixels(const PixelBox& box, Coverage coverage, const Paint& paint, uint8_t opacity) const;
    void paintConverted(const PixelBox& box, Coverage coverage, const Paint& paint, uint8_t opacity) const;

    const Pixmap& target;
    const Clip& clip;
    Workspace& workspace;
    const int left, top;
};

/// Paints into transparent pixels that stand for `bounds`, and answers one byte of each pixel, in rows without padding.
template <typename Draw>
std::vector<uint8_t> paintChannel(const PixelBox& bounds, size_t channel, Workspace& workspace, Draw&& draw) {
    const auto width = static_cast<size_t>(bounds.width()), count = width * static_cast<size_t>(bounds.height());
    std::vector<uint8_t> pixels(4 * count), bytes(count);
    const Pixmap layer{pixels.data(), bounds.width(), bounds.height(), 4 * width, kWorkingFormat};
    const Clip clip(bounds);
    draw(Canvas(layer, clip, workspace, bounds.left, bounds.top));
    for (size_t i = 0; i < count; ++i)
        bytes[i] = pixels[4 * i + channel];
    return bytes;
}

constexpr size_t kBlueChannel = 0, kAlphaChannel = 3;

} // namespace Korvalune::Platform::Raster
