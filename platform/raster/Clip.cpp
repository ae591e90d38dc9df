/*
 * Narrows a clip step by step, by rectangles and by masks, and works out the rectangle that stands
 * for a box in painting. A mask step multiplies the new coverage by the old, then narrows the
 * rectangle to the mask's bounds.
 */
#include "platform/raster/Clip.h"

namespace Korvalune::Platform::Raster {

void Clip::narrow(const Box& box) {
    exact = exact.intersection(box);
    if (!box.hasArea() || !exact.hasArea())
        exact = Box::of({});
    touched = exact.touchedPixels();
}

void Clip::narrow(const PixelBox& bounds, std::vector<uint8_t> coverage) {
    if (!bounds.isEmpty()) {
        if (mask) {
            const Coverage added{coverage.data(), static_cast<size_t>(bounds.width())};
            multiplyCoverage(added, mask->from(bounds.left, bounds.top), bounds.width(), bounds.height(),
                             coverage.data());
        }
        // Comes after the product is written, since the move takes the buffer away. Copies of the
        // clip that share the old mask keep it unchanged.
        mask = std::make_shared<const Mask>(Mask{bounds, std::move(coverage)});
    }
    narrow(Box::of(bounds));
}

Box paintedBox(const Box& box, bool antialias) {
    if (!box.hasArea())
        return Box::of({});
    const Box whole = Box::of(box.centeredPixels());
    if (!antialias)
        return whole;
    // An edge at 3.00005 becomes 3, while one at 3.4 stays and cuts its pixel.
    const auto snap = [](double edge, double nearest) { return std::abs(edge - nearest) < 1e-4 ? nearest : edge; };
    return {snap(box.left, whole.left), snap(box.top, whole.top), snap(box.right, whole.right),
            snap(box.bottom, whole.bottom)};
}

void multiplyCoverage(Coverage a, Coverage b, int width, int height, uint8_t* product) {
    for (int y = 0; y < height; ++y, product += width) {
        const uint8_t *first = a.from(0, y).data, *second = b.from(0, y).data;
        for (int x = 0; x < width; ++x)
            product[x] = static_cast<uint8_t>(multiply(first[x], second[x]));
    }
}

} // namespace Korvalune::Platform::Raster
