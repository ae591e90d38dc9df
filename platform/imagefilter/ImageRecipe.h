#pragma once

#include "platform/imagefilter/CIImage.h"

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// How images are computed: each image is a recipe that fills a tile of whole pixels with premultiplied RGBA floats,
// asking the recipes of its inputs for the tiles it needs. Pixel (x, y) covers [x, x + 1) x [y, y + 1).
namespace Korvalune::Platform::ImageFilter {

using Rgba = std::array<float, 4>;

/// Whole pixels; empty when either side is not positive.
struct PixelRect {
    int64_t x = 0, y = 0, width = 0, height = 0;

    bool isEmpty() const { return width <= 0 || height <= 0; }
    int64_t right() const { return x + width; }
    int64_t top() const { return y + height; }
    PixelRect intersection(const PixelRect& other) const;
    /// Grown by `margin` on each side.
    PixelRect outset(int64_t margin) const;
};

/// The most pixels that one tile holds, so that no recipe takes unbounded memory.
constexpr int64_t kMaxTilePixels = int64_t{1} << 26;
/// Coordinates stay within this, so that sums of them never overflow.
constexpr int64_t kMaxCoordinate = int64_t{1} << 40;

/// The pixels that a rectangle touches, clamped to the coordinates above; empty for a null or empty rectangle.
PixelRect pixelsCovering(CGRect rect);
/// The pixels whose centres lie in the rectangle.
PixelRect pixelsCentredIn(CGRect rect);

/// Premultiplied pixels over an area, rows in order of increasing y, transparent where nothing was put.
struct Tile {
    /// Empty, without memory, when the area is empty or too large.
    explicit Tile(const PixelRect& area);

    bool holds() const { return !pixels.empty(); }
    Rgba& at(int64_t x, int64_t y) { return pixels[static_cast<size_t>((y - area.y) * area.width + (x - area.x))]; }
    const Rgba& at(int64_t x, int64_t y) const {
        return pixels[static_cast<size_t>((y - area.y) * area.width + (x - area.x))];
    }
    /// Transparent outside the area.
    Rgba sample(int64_t x, int64_t y) const;

    PixelRect area;
    std::vector<Rgba> pixels;
};

class Recipe {
public:
    explicit Recipe(CGRect extent) : extent(extent) {}
    virtual ~Recipe() = default;

    /// Fills the part of the tile that lies within the extent; leaves the rest as it is.
    virtual void render(Tile& tile) const = 0;

    /// The tile of an area; transparent, or without memory, when it cannot be had.
    Tile renderArea(const PixelRect& area) const;

    const CGRect extent;
};

using RecipePtr = std::shared_ptr<const Recipe>;

RecipePtr bitmapRecipe(IPtr<CGImage> image);
RecipePtr constantRecipe(const Rgba& premultiplied);
RecipePtr transformRecipe(RecipePtr input, CGAffineTransform transform);
RecipePtr cropRecipe(RecipePtr input, CGRect rect);

/// Changes each premultiplied pixel on its own.
using PixelFunction = std::function<Rgba(const Rgba&)>;
RecipePtr pixelRecipe(RecipePtr input, PixelFunction function);

/// Combines a source pixel with the background pixel beneath it, over the union of their extents.
using BlendFunction = Rgba (*)(const Rgba& source, const Rgba& background);
RecipePtr blendRecipe(RecipePtr source, RecipePtr background, BlendFunction blend);

/// Averages over a square of 2 radius + 1 pixels.
RecipePtr boxBlurRecipe(RecipePtr input, double radius);
/// Approximates a Gaussian of that standard deviation by three box blurs.
RecipePtr gaussianBlurRecipe(RecipePtr input, double sigma);
/// From colour 0 at point 0 to colour 1 at point 1, constant beyond; everywhere.
RecipePtr linearGradientRecipe(CGPoint start, CGPoint end, const Rgba& startColor, const Rgba& endColor);

/// A straight colour premultiplied, each component clamped to [0, 1]; NaN counts as 0.
Rgba premultiplied(const CIColor& color);

} // namespace Korvalune::Platform::ImageFilter
