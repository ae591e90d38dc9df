/*
 * Blurs a layer's coverage bytes and fills the result with one colour at an offset. The
 * constructor turns the blur into a box radius and a rim weight, and splits the offset into whole
 * pixels and a fraction. Painting filters rows, then columns, in the same buffer; the fraction is
 * blended in as each direction is written back, while whole pixels only move the filled box.
 * Coverage that spreads past the layer's edges is lost, so the layer needs empty space around its
 * shape.
 */
#include "platform/raster/Shadow.h"

namespace Korvalune::Platform::Raster {
namespace {

constexpr double kMostBlur = 256;
/// Three box filters come within a few percent of a Gaussian.
constexpr int kPasses = 3;
/// Lines are filtered this many at a time, side by side in memory, so that the loops vectorise and stay in the cache.
constexpr size_t kLanes = 16;

using Lanes = std::array<float, kLanes>;

/// Filters lines of bytes, beyond whose ends everything is zero.
class LineFilter {
public:
    // The margins stay zero and let the window and its rim run past both ends without bounds
    // checks.
    LineFilter(size_t length, int radius, float rimWeight, float shift)
        : length(length), radius(static_cast<size_t>(radius)), margin(this->radius + 1), rimWeight(rimWeight),
          shift(shift), values(length + 2 * margin), filtered(values.size()) {}

    /// A line's bytes lie `step` apart, and the lines `lineStep`.
    void apply(uint8_t* bytes, size_t lineCount, size_t step, size_t lineStep) {
        for (size_t first = 0; first < lineCount; first += kLanes) {
            // Lanes that the last batch leaves unused hold old values, which are filtered too but
            // not written back.
            const size_t lanes = std::min(kLanes, lineCount - first);
            uint8_t* lines = bytes + first * lineStep;
            for (size_t i = 0; i < length; ++i) {
                for (size_t lane = 0; lane < lanes; ++lane)
                    values[margin + i][lane] = lines[i * step + lane * lineStep];
            }
            for (int pass = 0; pass < kPasses; ++pass)
                boxFilter();
            for (size_t i = 0; i < length; ++i) {
                const Lanes &here = values[margin + i], &before = values[margin + i - 1];
                std::array<uint8_t, kLanes> rounded;
                // Moves the line later by the fraction: at shift 0.25, 100 followed by 200 gives
                // 175 for the second.
                for (size_t lane = 0; lane < kLanes; ++lane)
                    rounded[lane] = static_cast<uint8_t>(
                        std::clamp(here[lane] + (before[lane] - here[lane]) * shift + 0.5f, 0.0f, 255.0f));
                for (size_t lane = 0; lane < lanes; ++lane)
                    lines[i * step + lane * lineStep] = rounded[lane];
            }
        }
    }

private:
    void boxFilter() {
        const float rim = rimWeight, norm = 1 / (static_cast<float>(2 * radius + 1) + 2 * rim);
        Lanes sum{};
        // The first window's left half lies in the zero margin.
        for (size_t i = margin; i <= margin + radius; ++i) {
            for (size_t lane = 0; lane < kLanes; ++lane)
                sum[lane] += values[i][lane];
        }
        for (size_t i = margin; i < margin + length; ++i) {
            const Lanes left = values[i - margin], leaving = values[i - radius], entering = values[i + margin];
            for (size_t lane = 0; lane < kLanes; ++lane) {
                filtered[i][lane] = (sum[lane] + rim * (left[lane] + entering[lane])) * norm;
                sum[lane] += entering[lane] - leaving[lane];
            }
        }
        // The margins of `filtered` were not written, so they are still zero for the next pass.
        values.swap(filtered);
    }

    const size_t length, radius, margin;
    const float rimWeight, shift;
    std::vector<Lanes> values, filtered;
};

} // namespace

Shadow::Shadow(Point offset, double blur, Pixel color)
    : wholeX(floorToInt(offset.x)), wholeY(floorToInt(offset.y)),
      fractionX(static_cast<float>(limited(offset.x - wholeX, 0, 1))),
      fractionY(static_cast<float>(limited(offset.y - wholeY, 0, 1))), color(color) {
    // The widest box whose variance is not too great; the rim makes up the rest.
    const double deviation = limited(blur, 0, kMostBlur) / 2, variance = deviation * deviation / kPasses;
    // A box of radius r has variance r(r + 1) / 3. Blur 4 needs 4/3 per pass, so r is 1, which
    // gives 2/3, and the rim weighs 0.375.
    radius = floorToInt((std::sqrt(12 * variance + 1) - 1) / 2);
    const double r = radius;
    rimWeight = static_cast<float>((2 * r + 1) * (variance - r * (r + 1) / 3) / (2 * ((r + 1) * (r + 1) - variance)));
    // Each pass spreads by radius + 1 and the fraction by one more, so radius 1 reaches 7.
    reach = kPasses * (radius + 1) + 1;
}

// `alpha` holds the layer's rows without padding.
void Shadow::paint(const Canvas& canvas, const PixelBox& layer, std::vector<uint8_t> alpha) const {
    const auto width = static_cast<size_t>(layer.width()), height = static_cast<size_t>(layer.height());
    LineFilter(width, radius, rimWeight, fractionX).apply(alpha.data(), height, 1, width);
    LineFilter(height, radius, rimWeight, fractionY).apply(alpha.data(), width, width, 1);
    canvas.fillMask(layer.moved(wholeX, wholeY), {alpha.data(), width}, SolidPaint{color});
}

} // namespace Korvalune::Platform::Raster
