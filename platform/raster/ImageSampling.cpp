/*
 * Picks how an image's pixels reach the painter and builds the matrix from target pixels back to
 * them. The scale along each image axis first decides whether that axis is averaged down; the
 * visible area, mapped back, then bounds the part needed. The resulting paint points either into
 * the image itself or into the caller's `copy`, so that memory must stay in place and unchanged
 * while the paint is used.
 */
#include "platform/raster/ImageSampling.h"

#include "platform/raster/PixelConversion.h"

#include <functional>

namespace Korvalune::Platform::Raster {
namespace {

/// Below this scale bilinear filtering would leave pixels out.
constexpr double kLeastFilteredScale = 0.5;
// Byte offsets within the sampled pixels then fit a signed 32-bit number.
constexpr size_t kMostSampledBytes = std::numeric_limits<int32_t>::max();

// Compares the half-open ranges from first byte to the end of the last row. `std::less` orders
// pointers into unrelated arrays, which a plain `<` need not.
bool shareMemory(const Pixmap& a, const Pixmap& b) {
    const std::less<const uint8_t*> before;
    return before(a.data, b.at(b.width, b.height - 1)) && before(b.data, a.at(a.width, a.height - 1));
}

// The small subtraction keeps a rounding error from adding a pixel. A size of 10 becomes 3 at
// scale 0.25, but stays 10 at 0.5.
int averagedSize(int size, double scale) {
    return scale < kLeastFilteredScale ? std::max(ceilToInt(size * scale - 1e-6), 1) : size;
}

/// Without the rounding errors that would make a plain copy look like scaling.
Matrix cleaned(Matrix m) {
    for (double* number : {&m.a, &m.b, &m.c, &m.d, &m.tx, &m.ty}) {
        if (const int nearest = floorToInt(*number + 0.5); std::abs(*number - nearest) < 1e-10)
            *number = nearest;
    }
    return m;
}

/// Calls `visit(index, weight)` for the pixels, `size` in all, that pixel `i` of `count` stands for.
template <typename Visit>
void forEachAveraged(int i, int count, int size, Visit visit) {
    // In units where a source pixel is `count` long and a result pixel `size` long, all bounds are
    // whole numbers. With `size` 5 and `count` 2, pixel 0 takes indices 0, 1 and 2 with weights
    // 0.4, 0.4 and 0.2; pixel 1 takes the rest of index 2.
    const int64_t from = int64_t{i} * size, to = from + size;
    for (int64_t index = from / count; index * count < to; ++index) {
        const int64_t overlap = std::min(to, (index + 1) * count) - std::max(from, index * count);
        visit(static_cast<int>(index), static_cast<float>(overlap) / static_cast<float>(size));
    }
}

/// Writes `part` of what the image becomes when it is averaged down to `width` by `height`.
void average(const Pixmap& image, int width, int height, const PixelBox& part, const Pixmap& result) {
    const auto first = static_cast<int>(int64_t{part.left} * image.width / width);
    // Rounded up, so that a source column only partly covered by the last result column is
    // included.
    const auto count = static_cast<size_t>((int64_t{part.right} * image.width + width - 1) / width - first);
    std::vector<uint8_t> row(4 * count);
    std::vector<float> sums(4 * count);
    for (int y = part.top; y < part.bottom; ++y) {
        std::ranges::fill(sums, 0.0f);
        // Rows are summed first, then columns from those sums. An axis that keeps its size gets
        // one source pixel of weight 1.
        forEachAveraged(y, height, image.height, [&](int sourceY, float weight) {
            convertPixels(image.at(first, sourceY), image.format, row.data(), kWorkingFormat, count);
            std::ranges::transform(sums, row, sums.begin(),
                                   [=](float sum, uint8_t byte) { return sum + weight * byte; });
        });
        for (int x = part.left; x < part.right; ++x) {
            std::array<float, 4> pixel{};
            forEachAveraged(x, width, image.width, [&](int sourceX, float weight) {
                for (size_t channel = 0; channel < pixel.size(); ++channel)
                    pixel[channel] += weight * sums[4 * static_cast<size_t>(sourceX - first) + channel];
            });
            std::ranges::transform(pixel, result.at(x - part.left, y - part.top),
                                   [](float value) { return static_cast<uint8_t>(std::min(value + 0.5f, 255.0f)); });
        }
    }
}

} // namespace

std::optional<Paint> imagePaint(const Pixmap& image, const Matrix& toPixels, bool tiled, const Pixmap& target,
                                const PixelBox& visible, std::vector<uint8_t>& copy) {
    const auto inverse = toPixels.inverse();
    if (!inverse || visible.isEmpty())
        return {};
    const int width = averagedSize(image.width, length({toPixels.a, toPixels.b}));
    const int height = averagedSize(image.height, length({toPixels.c, toPixels.d}));
    const bool averaged = width != image.width || height != image.height;
    Matrix toImage = cleaned(inverse->then({1.0 * width / image.width, 0, 0, 1.0 * height / image.height, 0, 0}));

    PixelBox part{0, 0, width, height};
    // A tiled image may be read anywhere, so it keeps all its pixels.
    if (!tiled)
        part = part.intersection(toImage.map(Box::of(visible)).touchedPixels().grown(1));
    if (part.isEmpty())
        return {};
    // Positions now count from the corner of `part`, which becomes pixel (0, 0).
    toImage.tx -= part.left;
    toImage.ty -= part.top;

    Pixmap pixels{nullptr, part.width(), part.height(), image.bytesPerRow, kWorkingFormat};
    const auto columns = static_cast<size_t>(part.width()), rows = static_cast<size_t>(part.height());
    // Rows too far apart for the limit may still fit once packed tightly below.
    if (!averaged && image.format == kWorkingFormat && !shareMemory(image, target) &&
        rows * image.bytesPerRow <= kMostSampledBytes) {
        pixels.data = image.at(part.left, part.top);
        return ImagePaint{pixels, toImage, tiled};
    }

    pixels.bytesPerRow = 4 * columns;
    if (rows * pixels.bytesPerRow > kMostSampledBytes)
        return {};
    // Never shrinks, so later calls can reuse the memory.
    copy.resize(std::max(copy.size(), rows * pixels.bytesPerRow));
    pixels.data = copy.data();
    if (averaged) {
        average(image, width, height, part, pixels);
    } else {
        for (int y = 0; y < part.height(); ++y)
            convertPixels(image.at(part.left, part.top + y), image.format, pixels.at(0, y), kWorkingFormat, columns);
    }
    return ImagePaint{pixels, toImage, tiled};
}

} // namespace Korvalune::Platform::Raster
