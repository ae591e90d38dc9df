#pragma once

#include "base/FUnknownImpl.h"
#include "graphics/IQuartz.h"
#include "graphics/ITexture.h"

#include <cstdlib>

namespace Korvalune::Graphics {

/// Aligned memory that the host fills and any Quartz device draws.
class QuartzDrawDeviceTexture final
    : public Implements<Directly<IDrawDeviceTextureV2::ITexture, IQuartzDrawDeviceTexture>> {
public:
    /// Null when the memory cannot be had with the description's alignment.
    static IPtr<QuartzDrawDeviceTexture> create(const TextureDescription& description);

    ~QuartzDrawDeviceTexture() override { std::free(memory); }

    ResultCode lock(void** address, uint64* size) override;
    ResultCode unlock() override;
    ResultCode getDescription(TextureDescription& result) override;

private:
    explicit QuartzDrawDeviceTexture(const TextureDescription& description) : description(description) {}

    uint64 byteCount() const { return uint64{description.height} * description.bytesPerRow; }

    TextureDescription description;
    void* memory = nullptr;
    bool locked = false;
};

} // namespace Korvalune::Graphics
