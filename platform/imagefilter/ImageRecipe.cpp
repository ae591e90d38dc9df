/*
 * Builds images as a tree of recipes: making one only fixes its extent and keeps its inputs, and
 * pixels are computed when renderArea() is called for some area. renderArea() hands render() a
 * transparent tile; render() keeps to the part that meets the recipe's extent, asks its inputs for
 * the pixels it needs and writes the result, so what it skips stays transparent. Pixels are
 * premultiplied floats, and y grows upwards. The members of the recipes here are const, so one
 * recipe can be the input of several others.
 */
#include "platform/imagefilter/ImageRecipe.h"

#include "platform/drawing/ImagePixels.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::Platform::ImageFilter {
namespace {

// Clamps before the cast, because converting a double beyond the range of int64_t is undefined.
// NaN would pass through clamp, so rectangles go through isUsable() first.
int64_t clampedCoordinate(double value) {
    return static_cast<int64_t>(std::clamp(value, double(-kMaxCoordinate), double(kMaxCoordinate)));
}

bool isUsable(CGRect rect) {
    return !CGRectIsNull(rect) && !std::isnan(rect.origin.x) && !std::isnan(rect.origin.y) &&
           !std::isnan(rect.size.width) && !std::isnan(rect.size.height);
}

/// The whole pixels of the recipe's extent.
PixelRect extentPixels(const Recipe& recipe) {
    return pixelsCentredIn(recipe.extent);
}

CGRect rectOf(const PixelRect& area) {
    return CGRectMake(double(area.x), double(area.y), double(area.width), double(area.height));
}

class BitmapRecipe final : public Recipe {
public:
    // The base is set up before the members, so the size is read from image before it is moved
    // away. The recipes below that move their inputs depend on the same order.
    explicit BitmapRecipe(IPtr<CGImage> image)
        : Recipe(CGRectMake(0, 0, double(CGImageGetWidth(image.get())), double(CGImageGetHeight(image.get())))),
          image(std::move(image)) {}

    void render(Tile& tile) const override {
        const PixelRect part = tile.area.intersection(extentPixels(*this));
        if (part.isEmpty())
            return;
        const auto width = static_cast<int64_t>(CGImageGetWidth(image.get()));
        const auto height = static_cast<int64_t>(CGImageGetHeight(image.get()));
        // Holds a full row of the image, four bytes a pixel, so a pixel's offset follows from its
        // own x even if the part starts further right.
        std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
        for (int64_t y = part.y; y < part.top(); ++y) {
            // The image's top row lies at the greatest y.
            copyImageRow(image.get(), static_cast<size_t>(height - 1 - y), row.data(), kPremultipliedRGBA);
            for (int64_t x = part.x; x < part.right(); ++x) {
                const uint8_t* pixel = &row[static_cast<size_t>(x) * 4];
                tile.at(x, y) = {pixel[0] / 255.0f, pixel[1] / 255.0f, pixel[2] / 255.0f, pixel[3] / 255.0f};
            }
        }
    }

private:
    const IPtr<CGImage> image;
};

class ConstantRecipe final : public Recipe {
public:
    explicit ConstantRecipe(const Rgba& color) : Recipe(CGRectInfinite), color(color) {}

    void render(Tile& tile) const override { std::fill(tile.pixels.begin(), tile.pixels.end(), color); }

private:
    const Rgba color;
};

class TransformRecipe final : public Recipe {
public:
    // An infinite extent is kept as it is: halved by a scale, for example, CGRectInfinite would no
    // longer pass CGRectIsInfinite().
    TransformRecipe(RecipePtr input, CGAffineTransform transform, CGAffineTransform inverse)
        : Recipe(CGRectIsInfinite(input->extent) ? CGRectInfinite
                                                 : CGRectApplyAffineTransform(input->extent, transform)),
          input(std::move(input)), inverse(inverse) {}

    void render(Tile& tile) const override {
        const PixelRect part = tile.area.intersection(pixelsCovering(extent));
        if (part.isEmpty())
            return;
        // The source pixels that the part's pixels sample, with one more around them for the bilinear weights.
        const PixelRect needed = pixelsCovering(CGRectApplyAffineTransform(rectOf(part), inverse))
                                     .outset(1)
                                     .intersection(pixelsCovering(input->extent));
        const Tile source = input->renderArea(needed);
        if (!source.holds())
            return;
        for (int64_t y = part.y; y < part.top(); ++y) {
            for (int64_t x = part.x; x < part.right(); ++x) {
                // Pixel centres are mapped backwards, and u and v count from the centre of a
                // source pixel. For an image shifted right by 0.25, x = 3 maps to 3.25 and u =
                // 2.75, so x0 = 2 and fx = 0.75: a quarter of pixel 2 and three quarters of pixel
                // 3.
                const CGPoint at = CGPointApplyAffineTransform({x + 0.5, y + 0.5}, inverse);
                const double u = at.x - 0.5, v = at.y - 0.5;
                // Written as a negated test so that NaN is skipped too; past it, the casts to
                // int64_t are within range.
                if (!(std::fabs(u) < double(kMaxCoordinate) && std::fabs(v) < double(kMaxCoordinate)))
                    continue;
                const double left = std::floor(u), bottom = std::floor(v);
                const auto fx = static_cast<float>(u - left), fy = static_cast<float>(v - bottom);
                const auto x0 = static_cast<int64_t>(left), y0 = static_cast<int64_t>(bottom);
                const Rgba a = source.sample(x0, y0), b = source.sample(x0 + 1, y0);
                const Rgba c = source.sample(x0, y0 + 1), d = source.sample(x0 + 1, y0 + 1);
                Rgba& out = tile.at(x, y);
                for (int i = 0; i < 4; ++i)
                    out[i] = (a[i] * (1 - fx) + b[i] * fx) * (1 - fy) + (c[i] * (1 - fx) + d[i] * fx) * fy;
            }
        }
    }

private:
    const RecipePtr input;
    const CGAffineTransform inverse;
};

class CropRecipe final : public Recipe {
public:
    // A rectangle that misses the input, or CGRectNull, gives an extent without pixels, and
    // render() then returns at once.
    CropRecipe(RecipePtr input, CGRect rect)
        : Recipe(CGRectIntersection(input->extent, rect)), input(std::move(input)) {}

    void render(Tile& tile) const override {
        // Edges round to whole pixels: a crop from 10.4 to 20.6 keeps the pixels 10 to 20.
        const PixelRect part = tile.area.intersection(extentPixels(*this));
        if (part.isEmpty())
            return;
        const Tile source = input->renderArea(part);
        for (int64_t y = part.y; source.holds() && y < part.top(); ++y) {
            for (int64_t x = part.x; x < part.right(); ++x)
                tile.at(x, y) = source.at(x, y);
        }
    }

private:
    const RecipePtr input;
};

class PixelRecipe final : public Recipe {
public:
    PixelRecipe(RecipePtr input, PixelFunction function)
        : Recipe(input->extent), input(std::move(input)), function(std::move(function)) {}

    void render(Tile& tile) const override {
        const PixelRect part = tile.area.intersection(pixelsCovering(extent));
        // For an empty part the tile holds nothing, and the loop below does not start.
        const Tile source = input->renderArea(part);
        for (int64_t y = part.y; source.holds() && y < part.top(); ++y) {
            for (int64_t x = part.x; x < part.right(); ++x)
                tile.at(x, y) = function(source.at(x, y));
        }
    }

private:
    const RecipePtr input;
    const PixelFunction function;
};

class BlendRecipe final : public Recipe {
public:
    BlendRecipe(RecipePtr source, RecipePtr background, BlendFunction blend)
        : Recipe(CGRectIsInfinite(source->extent) || CGRectIsInfinite(background->extent)
                     ? CGRectInfinite
                     : CGRectUnion(source->extent, background->extent)),
          source(std::move(source)), background(std::move(background)), blend(blend) {}

    void render(Tile& tile) const override {
        const PixelRect part = tile.area.intersection(pixelsCovering(extent));
        // Both tiles cover the same part. Where one input has no pixels its tile is transparent,
        // and sourceOver and multiply then yield the other layer.
        const Tile top = source->renderArea(part), bottom = background->renderArea(part);
        for (int64_t y = part.y; top.holds() && bottom.holds() && y < part.top(); ++y) {
            for (int64_t x = part.x; x < part.right(); ++x)
                tile.at(x, y) = blend(top.at(x, y), bottom.at(x, y));
        }
    }

private:
    const RecipePtr source, background;
    const BlendFunction blend;
};

class LinearGradientRecipe final : public Recipe {
public:
    LinearGradientRecipe(CGPoint start, CGPoint end, const Rgba& startColor, const Rgba& endColor)
        : Recipe(CGRectInfinite), start(start), end(end), startColor(startColor), endColor(endColor) {}

    void render(Tile& tile) const override {
        // Dividing by the squared length makes along 0 at the start and 1 at the end without a
        // square root. From (0, 0) to (200, 200) length2 is 80000, and pixel (99, 99) with its
        // centre at 99.5 gives 39800 / 80000 = 0.4975.
        const double dx = end.x - start.x, dy = end.y - start.y, length2 = dx * dx + dy * dy;
        for (int64_t y = tile.area.y; y < tile.area.top(); ++y) {
            for (int64_t x = tile.area.x; x < tile.area.right(); ++x) {
                const double along = ((x + 0.5 - start.x) * dx + (y + 0.5 - start.y) * dy) / length2;
                // A gradient without length, or not finite, shows its first colour.
                const auto t = static_cast<float>(along >= 0 && length2 > 0 ? std::min(along, 1.0) : 0.0);
                Rgba& out = tile.at(x, y);
                for (int i = 0; i < 4; ++i)
                    out[i] = startColor[i] + (endColor[i] - startColor[i]) * t;
            }
        }
    }

private:
    const CGPoint start, end;
    const Rgba startColor, endColor;
};

} // namespace

// Rectangles that only touch, such as 0 to 4 and 4 to 8, have no pixel in common and give the
// empty PixelRect{}.
PixelRect PixelRect::intersection(const PixelRect& other) const {
    const int64_t left = std::max(x, other.x), bottom = std::max(y, other.y);
    const int64_t right = std::min(this->right(), other.right()), top = std::min(this->top(), other.top());
    return right > left && top > bottom ? PixelRect{left, bottom, right - left, top - bottom} : PixelRect{};
}

// An empty area must stay empty; grown by 1, PixelRect{} would turn into 2 by 2 pixels to render.
PixelRect PixelRect::outset(int64_t margin) const {
    return isEmpty() ? *this : PixelRect{x - margin, y - margin, width + 2 * margin, height + 2 * margin};
}

// Rounds outwards, so partly touched pixels count: 0.2 to 1.1 covers pixels 0 and 1. A null
// rectangle or one with NaN covers none.
PixelRect pixelsCovering(CGRect rect) {
    if (!isUsable(rect))
        return {};
    const int64_t left = clampedCoordinate(std::floor(CGRectGetMinX(rect)));
    const int64_t bottom = clampedCoordinate(std::floor(CGRectGetMinY(rect)));
    const int64_t right = clampedCoordinate(std::ceil(CGRectGetMaxX(rect)));
    const int64_t top = clampedCoordinate(std::ceil(CGRectGetMaxY(rect)));
    return right > left && top > bottom ? PixelRect{left, bottom, right - left, top - bottom} : PixelRect{};
}

// Rounds edges to the nearest whole number instead, so 0.2 to 1.1 gives pixel 0 alone. Two
// rectangles that share an edge round it alike and neither overlap nor leave a gap.
PixelRect pixelsCentredIn(CGRect rect) {
    if (!isUsable(rect))
        return {};
    const int64_t left = clampedCoordinate(std::round(CGRectGetMinX(rect)));
    const int64_t bottom = clampedCoordinate(std::round(CGRectGetMinY(rect)));
    const int64_t right = clampedCoordinate(std::round(CGRectGetMaxX(rect)));
    const int64_t top = clampedCoordinate(std::round(CGRectGetMaxY(rect)));
    return right > left && top > bottom ? PixelRect{left, bottom, right - left, top - bottom} : PixelRect{};
}

// isEmpty() is tested first, which keeps the division from a height of 0. Dividing the limit
// instead of multiplying the sides keeps the comparison from overflowing. A tile that is empty or
// too large ends with an empty area and no pixels.
Tile::Tile(const PixelRect& area) : area(area) {
    if (!area.isEmpty() && area.width <= kMaxTilePixels / area.height)
        pixels.assign(static_cast<size_t>(area.width * area.height), Rgba{});
    else
        this->area = {};
}

Rgba Tile::sample(int64_t x, int64_t y) const {
    return x >= area.x && y >= area.y && x < area.right() && y < area.top() ? at(x, y) : Rgba{};
}

// The way in for recipes that read their input. render() is skipped for a tile that holds nothing,
// so callers have to test holds() before reading pixels with at().
Tile Recipe::renderArea(const PixelRect& area) const {
    Tile tile(area);
    if (tile.holds())
        render(tile);
    return tile;
}

// Clamps before multiplying, and the comparison sends NaN to 0. Red 1 with alpha 0.5 gives 0.5 for
// both.
Rgba premultiplied(const CIColor& color) {
    const auto unit = [](double value) { return static_cast<float>(value > 0 ? std::min(value, 1.0) : 0.0); };
    const float alpha = unit(color.alpha());
    return {unit(color.red()) * alpha, unit(color.green()) * alpha, unit(color.blue()) * alpha, alpha};
}

RecipePtr bitmapRecipe(IPtr<CGImage> image) {
    return std::make_shared<BitmapRecipe>(std::move(image));
}

RecipePtr constantRecipe(const Rgba& color) {
    return std::make_shared<ConstantRecipe>(color);
}

RecipePtr transformRecipe(RecipePtr input, CGAffineTransform transform) {
    // The determinant alone is not enough: one close to 0 can still overflow the terms of the
    // inverse, so these are tested as well. A matrix with a = 2, b = 1, c = 4, d = 2 gives 2 * 2 -
    // 1 * 4 = 0 and ends as an empty crop.
    const double determinant = transform.a * transform.d - transform.b * transform.c;
    const CGAffineTransform inverse = CGAffineTransformInvert(transform);
    const bool usable = std::isfinite(determinant) && determinant != 0 && std::isfinite(inverse.a) &&
                        std::isfinite(inverse.b) && std::isfinite(inverse.c) && std::isfinite(inverse.d) &&
                        std::isfinite(inverse.tx) && std::isfinite(inverse.ty);
    // A map that folds the plane onto a line leaves nothing to see.
    if (!usable)
        return cropRecipe(std::move(input), CGRectNull);
    return std::make_shared<TransformRecipe>(std::move(input), transform, inverse);
}

RecipePtr cropRecipe(RecipePtr input, CGRect rect) {
    return std::make_shared<CropRecipe>(std::move(input), rect);
}

RecipePtr pixelRecipe(RecipePtr input, PixelFunction function) {
    return std::make_shared<PixelRecipe>(std::move(input), std::move(function));
}

// The blend function receives the source pixel first and the background second, the order that
// sourceOver expects.
RecipePtr blendRecipe(RecipePtr source, RecipePtr background, BlendFunction blend) {
    return std::make_shared<BlendRecipe>(std::move(source), std::move(background), blend);
}

RecipePtr linearGradientRecipe(CGPoint start, CGPoint end, const Rgba& startColor, const Rgba& endColor) {
    return std::make_shared<LinearGradientRecipe>(start, end, startColor, endColor);
}

} // namespace Korvalune::Platform::ImageFilter

// Accepts larger rectangles as well as CGRectInfinite itself; a NaN field makes the result false.
bool CGRectIsInfinite(CGRect rect) {
    return rect.origin.x <= CGRectInfinite.origin.x && rect.origin.y <= CGRectInfinite.origin.y &&
           rect.size.width >= CGRectInfinite.size.width && rect.size.height >= CGRectInfinite.size.height;
}
