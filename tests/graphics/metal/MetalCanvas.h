#pragma once

#include "graphics/IMetal.h"
#include "tests/support/Canvas.h"
#include "tests/support/ValidatedGpu.h"

namespace Korvalune::Testing {

/// A Metal device on a back buffer of a GPU under the validation layer.
class MetalCanvas : public Canvas {
public:
    explicit MetalCanvas(uint32 side, float scale = 1) : MetalCanvas(side, side, scale) {}

    MetalCanvas(uint32 width, uint32 height, float scale = 1) {
        const auto metal = query<IMetalFactory>(factory);
        target = adopt(metal->createBackBufferTexture(gpu.get(), width, height, MTLPixelFormatBGRA8Unorm));
        device = adopt(metal->createDrawDevice(target.get(), scale));
    }

    /// Draws one frame and reads the back buffer once the GPU is done with it.
    template <typename Draw>
    Picture frame(Draw draw) const {
        EXPECT_EQ(as<IMetalDrawDevice>()->beginFrame(), resultOk);
        draw(*this);
        EXPECT_EQ(as<IMetalDrawDevice>()->endFrame(nullptr), resultOk);
        return {static_cast<int>(target->getTexture()->width()), readPixels(target->getTexture())};
    }

    IPtr<MTLDevice> gpu = createValidatedDevice();
    IPtr<IMetalTexture> target;
};

} // namespace Korvalune::Testing
