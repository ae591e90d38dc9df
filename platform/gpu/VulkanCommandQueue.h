#pragma once

#include "platform/gpu/MTLCommands.h"

namespace Korvalune::Platform {

/// Every queue feeds the one scheduler, which keeps the order of commits across all of them.
class VulkanCommandQueue final : public MTLCommandQueue {
public:
    IPtr<MTLCommandBuffer> commandBuffer() override;
};

} // namespace Korvalune::Platform
