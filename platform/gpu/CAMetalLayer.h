#pragma once

#include "platform/gpu/MTLDevice.h"

/// One picture for a layer, in BGRA.
class CAMetalDrawable : public CFObject {
public:
    virtual MTLTexture* texture() const = 0;
    /// Shows what has been committed to the texture, stretched over the window. May be called from any thread.
    virtual void present() noexcept = 0;
};

/// A source of drawables. May be used from any thread.
class CAMetalLayer : public CFObject {
public:
    /// The size of later drawables, in pixels. The window itself may be resized at any time.
    virtual void setDrawableSize(uint32_t width, uint32_t height) noexcept = 0;
    /// Empty when no texture of that size can be made.
    virtual Korvalune::IPtr<CAMetalDrawable> nextDrawable() noexcept = 0;
};

/// A new layer over a `VkSurfaceKHR`, which it takes over. Its release waits for the presents already committed and
/// then destroys the surface, so the host may close its window right after; drawables presented later show nothing.
/// With a null surface its drawables are offscreen. Null, with the surface still the caller's, when the GPU cannot
/// present to it.
KORVALUNE_C_API CAMetalLayer* korvaluneCreateMetalLayer(MTLDevice* device, void* surface, uint32_t width,
                                                        uint32_t height);
