#include "platform/imagefilter/ImageRecipe.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::Platform::ImageFilter {
namespace {

/// Beyond this a blur is as good as an even spread: radii are clamped to it, so that no sum of them overflows.
constexpr int64_t kMaxRadius = int64_t{1} << 24;
/// How far around a tile an input without bounds is read; beyond it its edge pixels are taken again.
constexpr int64_t kMaxMarginOfEndlessInput = 256;

int64_t wholeRadius(double radius) {
    return radius > 0 ? static_cast<int64_t>(std::round(std::min(radius, double(kMaxRadius)))) : 0;
}

/// Sums of each channel over a run of pixels, so that a window of any width costs two reads.
class RunningSums {
public:
    explicit RunningSums(size_t length) : sums(length + 1) {}

    template <typename Read>
    void fill(int64_t length, Read read) {
        std::array<double, 4> total{};
        for (int64_t i = 0; i < length; ++i) {
            const Rgba& pixel = read(i);
            for (int c = 0; c < 4; ++c)
                total[c] += pixel[c];
            sums[static_cast<size_t>(i + 1)] = total;
        }
    }

    /// Over [first, last] of a run of `length`, with pixels beyond either end taken as 0 or as the end's pixel.
    Rgba window(int64_t first, int64_t last, int64_t length, bool repeatEnds, int64_t width) const {
        std::array<double, 4> sum{};
        const int64_t from = std::max<int64_t>(first, 0), to = std::min(last, length - 1);
        if (from <= to) {
            for (int c = 0; c < 4; ++c)
                sum[c] = sums[static_cast<size_t>(to + 1)][c] - sums[static_cast<size_t>(from)][c];
        }
        if (repeatEnds && first < 0) {
            const double count = double(std::min<int64_t>(last, -1) - first + 1);
            for (int c = 0; c < 4; ++c)
                sum[c] += count * (sums[1][c] - sums[0][c]);
        }
        if (repeatEnds && last >= length) {
            const double count = double(last - std::max(first, length) + 1);
            for (int c = 0; c < 4; ++c)
                sum[c] += count * (sums[static_cast<size_t>(length)][c] - sums[static_cast<size_t>(length - 1)][c]);
        }
        Rgba mean;
        for (int c = 0; c < 4; ++c)
            mean[c] = static_cast<float>(sum[c] / double(width));
        return mean;
    }

private:
    std::vector<std::array<double, 4>> sums;
};

/// One box of 2 radius + 1 pixels along rows or columns, in place over the whole tile.
void boxPass(Tile& tile, int64_t radius, bool alongRows, bool repeatEnds) {
    if (radius == 0)
        return;
    const int64_t length = alongRows ? tile.area.width : tile.area.height;
    const int64_t lines = alongRows ? tile.area.height : tile.area.width;
    const int64_t width = 2 * radius + 1;
    RunningSums sums(static_cast<size_t>(length));
    for (int64_t line = 0; line < lines; ++line) {
        const auto pixel = [&](int64_t i) -> Rgba& {
            return alongRows ? tile.at(tile.area.x + i, tile.area.y + line)
                             : tile.at(tile.area.x + line, tile.area.y + i);
        };
        sums.fill(length, pixel);
        for (int64_t i = 0; i < length; ++i)
            pixel(i) = sums.window(i - radius, i + radius, length, repeatEnds, width);
    }
}

class BoxBlurRecipe final : public Recipe {
public:
    BoxBlurRecipe(RecipePtr input, std::vector<int64_t> radii)
        : Recipe(grownExtent(input->extent, total(radii))), input(std::move(input)), radii(std::move(radii)) {}

    void render(Tile& tile) const override {
        const bool endless = CGRectIsInfinite(input->extent);
        const int64_t margin = endless ? std::min(total(radii), kMaxMarginOfEndlessInput) : total(radii);
        // Outside the grown extent everything is 0, so the work stops there.
        const PixelRect part = tile.area.intersection(pixelsCovering(extent));
        Tile work = input->renderArea(part.outset(margin).intersection(pixelsCovering(extent)));
        if (!work.holds())
            return;
        for (const bool alongRows : {true, false}) {
            for (const int64_t radius : radii)
                boxPass(work, radius, alongRows, endless);
        }
        for (int64_t y = part.y; y < part.top(); ++y) {
            for (int64_t x = part.x; x < part.right(); ++x)
                tile.at(x, y) = work.at(x, y);
        }
    }

private:
    static int64_t total(const std::vector<int64_t>& radii) {
        int64_t sum = 0;
        for (const int64_t radius : radii)
            sum += radius;
        return sum;
    }

    static CGRect grownExtent(CGRect extent, int64_t margin) {
        if (CGRectIsInfinite(extent) || CGRectIsNull(extent))
            return extent;
        const double grow = double(margin);
        return CGRectMake(extent.origin.x - grow, extent.origin.y - grow, extent.size.width + 2 * grow,
                          extent.size.height + 2 * grow);
    }

    const RecipePtr input;
    const std::vector<int64_t> radii;
};

} // namespace

RecipePtr boxBlurRecipe(RecipePtr input, double radius) {
    return std::make_shared<BoxBlurRecipe>(std::move(input), std::vector<int64_t>{wholeRadius(radius)});
}

RecipePtr gaussianBlurRecipe(RecipePtr input, double sigma) {
    // Three boxes whose widths are the odd numbers around sqrt(12 sigma^2 / 3 + 1) have the Gaussian's variance.
    constexpr int kBoxes = 3;
    const double s = sigma > 0 ? std::min(sigma, double(kMaxRadius) / 4) : 0;
    const double ideal = std::sqrt(12 * s * s / kBoxes + 1);
    int64_t lower = static_cast<int64_t>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const double lw = double(lower);
    const double wanted = (12 * s * s - kBoxes * lw * lw - 4 * kBoxes * lw - 3 * kBoxes) / (-4 * lw - 4);
    const auto smaller = static_cast<int64_t>(std::clamp(std::round(wanted), 0.0, double(kBoxes)));
    std::vector<int64_t> radii;
    radii.reserve(kBoxes);
    for (int i = 0; i < kBoxes; ++i)
        radii.push_back(((i < smaller ? lower : lower + 2) - 1) / 2);
    return std::make_shared<BoxBlurRecipe>(std::move(input), std::move(radii));
}

} // namespace Korvalune::Platform::ImageFilter
