#pragma once

#include "graphics/IMetal.h"
#include "platform/gpu/CAMetalLayer.h"
#include "tests/support/Canvas.h"
#include "tests/support/ValidatedGpu.h"

#include <cmath>
#include <functional>

namespace Korvalune::Testing {

/// A Metal device on a back buffer of its own, on a GPU under the validation layer.
class MetalCanvas : public Canvas {
public:
    /// The size of a back buffer that is not square; a type of its own, so that no height is taken for a scale.
    struct Extent {
        uint32 width, height;
    };

    explicit MetalCanvas(uint32 side, float scale = 1) : MetalCanvas(Extent{side, side}, scale) {}

    explicit MetalCanvas(Extent extent, float scale = 1, IPtr<IFactory2> on = {}) : Canvas(std::move(on)) {
        const auto metal = query<IMetalFactory>(factory);
        target =
            adopt(metal->createBackBufferTexture(gpu.get(), extent.width, extent.height, MTLPixelFormatBGRA8Unorm));
        device = adopt(metal->createDrawDevice(target.get(), scale));
    }

    /// Draws one frame and reads the back buffer once the GPU is done with it.
    template <typename Draw>
    Picture frame(Draw draw) const {
        EXPECT_EQ(as<IMetalDrawDevice>()->beginFrame(), resultOk);
        draw(*this);
        EXPECT_EQ(as<IMetalDrawDevice>()->endFrame(nullptr), resultOk);
        return picture();
    }

    Picture picture() const {
        return {static_cast<int>(target->getTexture()->width()), readPixels(target->getTexture())};
    }

    IPtr<MTLDevice> gpu = createValidatedDevice();
    IPtr<IMetalTexture> target;
};

/// Premultiplied colour channels from 0 to 1.
struct Rgba {
    double r = 0, g = 0, b = 0, a = 0;

    static Rgba of(Color color) {
        const auto channel = [color](int shift) { return (color >> shift & 0xFF) / 255.0; };
        return {channel(16), channel(8), channel(0), channel(24)};
    }

    Rgba operator*(double k) const { return {r * k, g * k, b * k, a * k}; }
    Rgba operator+(const Rgba& other) const { return {r + other.r, g + other.g, b + other.b, a + other.a}; }
};

/// What a pixel of the target shows: for each sample, where it lies in pixels, the colour that lands there.
using PixelModel = std::function<Rgba(double x, double y)>;

/// The standard sample positions: one at the centre, or the four of the 4-sample pattern.
inline std::vector<std::pair<double, double>> samplePositions(bool multisample) {
    if (!multisample)
        return {{0.5, 0.5}};
    return {{0.375, 0.125}, {0.875, 0.375}, {0.125, 0.625}, {0.625, 0.875}};
}

/// The picture that a model gives once its samples are resolved.
inline Picture modelPicture(int side, bool multisample, const PixelModel& model) {
    Picture picture{side, std::vector<Color>(size_t(side) * side)};
    const auto samples = samplePositions(multisample);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            Rgba sum;
            for (const auto& [dx, dy] : samples)
                sum = sum + model(x + dx, y + dy);
            const Rgba mean = sum * (1.0 / static_cast<double>(samples.size()));
            const auto channel = [](double value) {
                return static_cast<Color>(std::lround(std::clamp(value, 0.0, 1.0) * 255));
            };
            picture.pixels[size_t(y) * side + x] =
                channel(mean.a) << 24 | channel(mean.r) << 16 | channel(mean.g) << 8 | channel(mean.b);
        }
    }
    return picture;
}

} // namespace Korvalune::Testing
