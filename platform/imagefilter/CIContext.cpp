/*
 * Turns an image's recipe into bytes: a tile of float pixels is rendered for the wanted part,
 * quantised to premultiplied 8-bit RGBA with the top row first, and, for drawing, painted into the
 * retained context. Failure travels as a null image, which drawing skips.
 */
#include "platform/imagefilter/CIContext.h"

#include "platform/drawing/ImagePixels.h"
#include "platform/foundation/Guarded.h"
#include "platform/imagefilter/ImageRecipe.h"

#include <algorithm>
#include <cmath>

using namespace Korvalune;
using namespace Korvalune::Platform;
using namespace Korvalune::Platform::ImageFilter;

namespace {

// Adding a half before truncation rounds to nearest: 0.5 gives 127.5 + 0.5 = 128. NaN fails the
// comparison and becomes 0, and the cap keeps the conversion to a byte in range.
uint8_t toByte(float value) {
    return static_cast<uint8_t>(value > 0 ? std::min(value * 255 + 0.5f, 255.0f) : 0);
}

// The infinite rectangle is made of finite numbers, half the greatest CGFloat among them, so the
// isfinite tests alone would let it through.
bool isRenderable(CGRect rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) && std::isfinite(rect.size.width) &&
           std::isfinite(rect.size.height) && !CGRectIsInfinite(rect);
}

} // namespace

CIContext::CIContext(CGContextRef context) : target(share(context)) {}

IPtr<CIContext> CIContext::contextWithCGContext(CGContextRef context, CFDictionaryRef) noexcept {
    return context ? guarded([&] { return adopt(new CIContext(context)); }) : nullptr;
}

IPtr<CGImage> CIContext::createCGImage(const CIImage* image, CGRect fromRect) noexcept {
    if (!image || !isRenderable(fromRect))
        return nullptr;
    return guarded([&]() -> IPtr<CGImage> {
        const PixelRect area = pixelsCovering(fromRect);
        const Tile tile = image->recipe()->renderArea(area);
        if (!tile.holds())
            return nullptr;
        const auto width = static_cast<size_t>(area.width), height = static_cast<size_t>(area.height);
        std::vector<uint8_t> bytes(width * height * 4);
        for (size_t row = 0; row < height; ++row) {
            // Memory holds the top row first; the plane's y grows upwards.
            const int64_t y = area.top() - 1 - static_cast<int64_t>(row);
            uint8_t* out = &bytes[row * width * 4];
            for (int64_t x = area.x; x < area.right(); ++x, out += 4) {
                const Rgba& pixel = tile.at(x, y);
                const uint8_t alpha = toByte(pixel[3]);
                // A premultiplied colour may not exceed its alpha. A component of 1.2 at alpha 0.5
                // would give 255 over 128, and is stored as 128.
                for (int c = 0; c < 3; ++c)
                    out[c] = std::min(toByte(pixel[c]), alpha);
                out[3] = alpha;
            }
        }
        return createImage(std::move(bytes), width, height, kPremultipliedRGBA);
    });
}

void CIContext::drawImage(const CIImage* image, CGRect inRect, CGRect fromRect) noexcept {
    if (const auto rendered = createCGImage(image, fromRect))
        CGContextDrawImage(target.get(), inRect, rendered.get());
}
