#pragma once

#include "platform/gpu/Driver.h"

#include <cstddef>
#include <memory>

namespace Korvalune::Platform {

struct Counters {
    std::atomic<uint64_t> allocatedBytes, memoryAllocations, texturesMade, textureUploads;
};

inline Counters counters;

struct MemoryBlock;

/// A piece of one of the large blocks that are taken from the driver, which limits their number.
class DeviceMemory {
public:
    /// Images and buffers never share a block, so no spacing between the two kinds is needed.
    enum class Use { image, mappedBuffer };

    DeviceMemory() = default;
    DeviceMemory(const DeviceMemory&) = delete;
    DeviceMemory& operator=(const DeviceMemory&) = delete;
    ~DeviceMemory();

    bool allocate(const VkMemoryRequirements& requirements, Use use);

    VkDeviceMemory handle() const;
    std::byte* mapped() const;

    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;

private:
    MemoryBlock* block = nullptr;
};

/// A buffer that the CPU writes and reads in place.
struct MappedBuffer {
    /// Null without memory. The content is not cleared.
    static std::shared_ptr<MappedBuffer> create(size_t length);

    DeviceMemory memory;
    Owned<VkBuffer, vkDestroyBuffer> handle;
    std::byte* bytes = nullptr;
    size_t length = 0;
};

} // namespace Korvalune::Platform
