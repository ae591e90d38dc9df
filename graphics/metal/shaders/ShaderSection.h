#pragma once

#include "platform/gpu/MTLDevice.h"

#include <cstddef>
#include <span>

namespace Korvalune::Graphics::Metal {

/// The bytes of the library's own section `__shaders`; empty when it was built without one.
std::span<const std::byte> getShaderSection();

/// The shader library of a render context: made from `section`, else the host bundle's "default.metallib", else the
/// device's default library. Null when none of them loads.
IPtr<MTLLibrary> loadShaderLibrary(MTLDevice& device, std::span<const std::byte> section = getShaderSection());

} // namespace Korvalune::Graphics::Metal
