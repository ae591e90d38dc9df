#pragma once

#include "graphics/IGradient.h"

namespace Korvalune::Graphics {

/// Null for fewer than two stops or a null array.
IPtr<IGradient> createCGGradient(uint32 count, const Color* colors, const double* positions);

} // namespace Korvalune::Graphics
