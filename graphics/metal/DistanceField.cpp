/*
 * Computes signed distances to the outline in a glyph image, averages blocks of such a field and
 * packs it into bytes. computeDistanceField marks the edge pixels with 0, spreads the nearest edge
 * point forwards and then backwards over the image, and applies the sign last, because the passes
 * compare plain lengths.
 */
#include "graphics/metal/DistanceField.h"

#include <algorithm>
#include <cmath>

namespace Korvalune::Graphics::Metal {

namespace {

constexpr uint8 kInside = 128;
constexpr float kDiagonalStep = 1.4142135f;

// Sixteen bits limit the coordinates to 65535.
struct Point {
    uint16 x, y;
};

} // namespace

std::vector<float> computeDistanceField(std::span<const uint8> image, size_t width, size_t height) {
    if (width == 0 || height == 0 || image.size() < width * height)
        return {};
    const auto inside = [&](size_t x, size_t y) { return image[y * width + x] >= kInside; };
    // No two pixels lie a full diagonal apart, so this value stands for "no edge found yet": 5 for
    // a 3 x 4 image.
    std::vector<float> distance(
        width * height, static_cast<float>(std::hypot(static_cast<double>(width), static_cast<double>(height))));
    std::vector<Point> nearest(width * height, Point{0, 0});

    // The outermost rows and columns are left out because the test reads all four neighbours; an
    // outline needs a margin around it to be seen.
    for (size_t y = 1; y + 1 < height; ++y) {
        for (size_t x = 1; x + 1 < width; ++x) {
            const bool here = inside(x, y);
            if (inside(x - 1, y) != here || inside(x + 1, y) != here || inside(x, y - 1) != here ||
                inside(x, y + 1) != here) {
                distance[y * width + x] = 0;
                nearest[y * width + x] = {static_cast<uint16>(x), static_cast<uint16>(y)};
            }
        }
    }

    // A pixel takes its neighbour's nearest edge pixel when going through the neighbour is shorter.
    const auto relax = [&](size_t x, size_t y, size_t nx, size_t ny, float step) {
        const size_t at = y * width + x;
        const size_t from = ny * width + nx;
        // The step only decides whether to switch; the stored length is measured anew, so step
        // errors do not add up. With an edge at (5, 5), pixel (7, 6) reached through (6, 6)
        // compares 1.41 + 1 but stores 2.24.
        if (distance[from] + step < distance[at]) {
            const Point edge = nearest[from];
            nearest[at] = edge;
            distance[at] =
                static_cast<float>(std::hypot(static_cast<double>(x) - edge.x, static_cast<double>(y) - edge.y));
        }
    };
    for (size_t y = 1; y + 2 < height; ++y) {
        for (size_t x = 1; x + 2 < width; ++x) {
            relax(x, y, x - 1, y - 1, kDiagonalStep);
            relax(x, y, x, y - 1, 1);
            relax(x, y, x + 1, y - 1, kDiagonalStep);
            relax(x, y, x - 1, y, 1);
        }
    }
    // The test comes before the decrement: a height of 10 starts at row 8, so row y + 1 exists.
    for (size_t y = height - 1; y-- > 0;) {
        for (size_t x = width - 2; x >= 1 && x + 1 < width; --x) {
            relax(x, y, x + 1, y, 1);
            relax(x, y, x - 1, y + 1, kDiagonalStep);
            relax(x, y, x, y + 1, 1);
            relax(x, y, x + 1, y + 1, kDiagonalStep);
        }
    }

    for (size_t i = 0; i < distance.size(); ++i) {
        if (image[i] < kInside)
            distance[i] = -distance[i];
    }
    return distance;
}

std::vector<float> boxAverage(std::span<const float> field, size_t width, size_t height, size_t factor) {
    if (factor == 0)
        return {};
    // Columns and rows that do not fill a block are dropped: a width of 10 with a factor of 4
    // gives 2 columns.
    const size_t columns = width / factor;
    const size_t rows = height / factor;
    const float share = 1.0f / static_cast<float>(factor * factor);
    std::vector<float> averaged(columns * rows);
    for (size_t y = 0; y < rows; ++y) {
        for (size_t x = 0; x < columns; ++x) {
            float sum = 0;
            for (size_t j = 0; j < factor; ++j) {
                for (size_t i = 0; i < factor; ++i)
                    sum += field[(y * factor + j) * width + x * factor + i];
            }
            averaged[y * columns + x] = sum * share;
        }
    }
    return averaged;
}

void quantise(std::span<const float> field, float spread, std::span<uint8> bytes) {
    const size_t count = std::min(field.size(), bytes.size());
    for (size_t i = 0; i < count; ++i) {
        // Clamping first keeps the result within a byte. The spread must be above 0; with 4, a
        // distance of 2 becomes (0.5 + 1) * 0.5 * 255, stored as 191.
        const float limited = std::clamp(field[i], -spread, spread);
        bytes[i] = static_cast<uint8>((limited / spread + 1) * 0.5f * 255);
    }
}

} // namespace Korvalune::Graphics::Metal
