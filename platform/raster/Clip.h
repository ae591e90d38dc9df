#pragma once

#include "platform/raster/Blend.h"

#include <memory>

namespace Korvalune::Platform::Raster {

/// Where painting shows: a rectangle, whose edges may cut pixels, and within it perhaps a mask. Copies share the mask.
class Clip {
public:
    explicit Clip(const PixelBox& pixels) : exact(Box::of(pixels)), touched(pixels) {}

    void narrow(const Box& box);
    /// `coverage` holds the rows of `bounds`, which lie within this clip's, without padding.
    void narrow(const PixelBox& bounds, std::vector<uint8_t> coverage);

    const Box& box() const { return exact; }
    const PixelBox& bounds() const { return touched; }

    /// The mask from a pixel within the bounds on.
    Coverage maskFrom(int x, int y) const { return mask ? mask->from(x, y) : Coverage(); }

    bool showsAllOf(const PixelBox& pixels) const { return !mask && exact.contains(Box::of(pixels)); }

private:
    struct Mask {
        PixelBox bounds;
        std::vector<uint8_t> coverage;

        Coverage from(int x, int y) const {
            return Coverage{coverage.data(), static_cast<size_t>(bounds.width())}.from(x - bounds.left, y - bounds.top);
        }
    };

    Box exact;
    PixelBox touched;
    std::shared_ptr<const Mask> mask;
};

/// The rectangle that stands for `box` in painting and clipping: the pixels whose centres it holds, or, when
/// antialiasing, itself without the errors too small to show. It has no area when `box` holds a NaN.
Box paintedBox(const Box& box, bool antialias);

/// Writes the product of two coverages, in rows without padding. `product` may be the first one's memory.
void multiplyCoverage(Coverage a, Coverage b, int width, int height, uint8_t* product);

} // namespace Korvalune::Platform::Raster
