#pragma once

#include <cstddef>
#include <span>

namespace Korvalune::Graphics::Metal {

/// The bytes of the library's own section `__shaders`; empty when it was built without one.
std::span<const std::byte> getShaderSection();

} // namespace Korvalune::Graphics::Metal
