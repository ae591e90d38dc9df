#pragma once

#include "graphics/IFont.h"
#include "graphics/IQuartz.h"
#include "graphics/metal/CGDrawState.h"
#include "platform/gpu/MTLDevice.h"

#include <atomic>
#include <optional>
#include <unordered_map>

namespace Korvalune::Graphics::Metal {

/// A cached picture and the pixel at which its top left corner goes. The texture is valid until the cache is next used.
struct RasterCacheEntry {
    MTLTexture* texture;
    VPoint<double> origin;
};

/// A gradient's place: a line, or with a radius the way from a point out to a circle.
struct GradientPaint {
    CGGradient& gradient;
    VPoint<double> start, end;
    std::optional<double> endRadius;
    const VTransform<double>* matrix;
    double opacity;
};

/// What the GPU does not draw itself, drawn once by CoreGraphics and kept as textures. A picture is reused wherever the
/// same draw lands on the pixel grid in the same way. Each draw answers nothing when there is nothing to show.
/// Used by one thread at a time, apart from `advanceFrame`.
class RasterCache {
public:
    using Picture = std::optional<RasterCacheEntry>;

    RasterCache(MTLDevice& device, MTLCommandQueue& queue);

    Picture drawRect(const VRect<double>& rect, DrawMode drawMode, const CGDrawState& state);
    Picture drawEllipse(const VRect<double>& rect, DrawMode drawMode, const CGDrawState& state);
    Picture drawPath(IQuartzGraphicsPath& path, const VTransform<double>* matrix, DrawMode drawMode,
                     const CGDrawState& state);
    /// One pass: the stroke when the mode has `kFrame`, else the inside.
    Picture drawGradient(IQuartzGraphicsPath& path, const GradientPaint& paint, DrawMode drawMode,
                         const CGDrawState& state);
    Picture drawText(const char16* text, const VRect<double>& rect, IFontFace& font, Color color,
                     TextAlignment alignment, const CGDrawState& state);

    /// Must come before the commit of a frame that uses new pictures.
    void commitUploads();
    void advanceFrame() { ++frame; }

private:
    enum class Kind { rectangle, ellipse, path, linearGradient, radialGradient, text };

    /// Edges in pixels, counted from the top.
    struct Area {
        double left, top, right, bottom;

        Area moved(double dx, double dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
        Area within(const CGDrawState& target) const;
        bool isEmpty() const { return !(left < right && top < bottom); }
        bool contains(const Area& other) const {
            return left <= other.left && top <= other.top && right >= other.right && bottom >= other.bottom;
        }
    };

    /// Positions count from the whole pixel in which the shape's origin lies.
    struct Node {
        /// Empty when nothing in `drawn` was painted.
        IPtr<MTLTexture> texture;
        VPoint<double> origin;
        /// All that the picture may cover, and the part of that which lay inside the target.
        Area whole, drawn;
        uint64 lastUsed;
    };

    template <typename Measure, typename Paint>
    Picture rasterize(Kind kind, PictureKey key, const VRect<double>& rect, const CGDrawState& state, Measure measure,
                      Paint paint);
    template <typename AddShape>
    Picture rasterizeShape(Kind kind, PictureKey key, const VRect<double>& rect, DrawMode drawMode,
                           const CGDrawState& state, AddShape addShape);

    bool ensureContext(const CGDrawState& target);
    static Area around(const CGRect& pixels, double margin);
    Area measurePath(double margin, const CGDrawState& state) const;
    uint32* pixelAt(double x, double y) const;
    Area trimToContent(const Area& area) const;
    IPtr<MTLTexture> uploadRegion(const Area& area);
    void clear(const Area& area) const;
    void evictUnused(uint64 currentFrame);

    MTLDevice& device;
    MTLCommandQueue& queue;
    /// A key has several pictures when the target's edges cut them differently.
    std::unordered_multimap<uint64, Node> nodes;
    std::atomic<uint64> frame{0};
    IPtr<MTLCommandBuffer> uploads;
    MTLBlitCommandEncoder* uploadEncoder = nullptr;
    /// Transparent between draws.
    IPtr<CGContext> scratch;
    MTLSize scratchSize{};
    uint64 totalBytes = 0;
    uint64 budget;
};

} // namespace Korvalune::Graphics::Metal
