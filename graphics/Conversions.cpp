/*
 * Maps a rectangle's four corners and grows a box around them from the first, so negative sizes
 * come out non-negative.
 */
#include "graphics/Conversions.h"

#include <cmath>
#include <limits>

namespace Korvalune::Graphics {

void transformRect(VRect<double>& rect, const VTransform<double>& matrix) {
    constexpr double epsilon = std::numeric_limits<double>::epsilon();
    const double right = rect.x + rect.width;
    const double bottom = rect.y + rect.height;

    VPoint<double> origin = matrix({rect.x, rect.y});
    VSize<double> size;
    for (const auto& corner : {matrix({right, rect.y}), matrix({right, bottom}), matrix({rect.x, bottom})}) {
        const VPoint<double> low{std::min(origin.x, corner.x), std::min(origin.y, corner.y)};
        // Needs the old origin together with the old size, so it must come before the origin
        // moves.
        const VPoint<double> high{std::max(origin.x + size.width, corner.x),
                                  std::max(origin.y + size.height, corner.y)};
        if (std::abs(low.x - origin.x) > epsilon || std::abs(low.y - origin.y) > epsilon)
            origin = low;
        size = {high.x - low.x, high.y - low.y};
    }
    // A quarter turn taking (x, y) to (-y, x) turns {0, 0, 2, 1} into {-1, 0, 1, 2}.
    rect = {origin.x, origin.y, size.width, size.height};
}

} // namespace Korvalune::Graphics
