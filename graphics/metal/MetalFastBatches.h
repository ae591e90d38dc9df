#pragma once

#include "graphics/IFastBatches.h"
#include "platform/gpu/MTLDevice.h"

namespace Korvalune::Graphics::Metal {

/// The batch keeps `halfWidth`, whatever pen it is drawn with. One of up to 85 lines takes a slot of a static pool
/// while there is one, and then holds 85; any other grows.
IPtr<IFastLines> createMetalFastLines(int32 capacity, MTLDevice& device, float halfWidth);

/// The batch grows, unless its capacity is 0.
IPtr<IFastRects> createMetalFastRects(int32 capacity, MTLDevice& device);

} // namespace Korvalune::Graphics::Metal
