/*
 * Serves many small GPU allocations from few large blocks of device memory.
 * `DeviceMemory::allocate` looks for a fitting memory type, takes a range from a block of that
 * type and use, and adds a block when none has room; the destructor gives the range back and may
 * free the block. `MappedBuffer::create` builds on this and binds a buffer to such a range. One
 * mutex guards the list of blocks and their gaps, and `take`, `giveBack` and `addBlock` expect it
 * to be held.
 */
#include "platform/gpu/DeviceMemory.h"

#include "platform/foundation/Guarded.h"

#include <algorithm>
#include <list>
#include <map>
#include <mutex>
#include <optional>

namespace Korvalune::Platform {

struct MemoryBlock {
    // Takes the first gap that fits. For 300 bytes aligned to 256 in a gap from 100 to 1000, the
    // start is rounded up to 256 and the range ends at 556, which leaves gaps from 100 to 256 and
    // from 556 to 1000.
    std::optional<VkDeviceSize> take(VkDeviceSize length, VkDeviceSize alignment) {
        for (const auto& [start, end] : gaps) {
            const VkDeviceSize aligned = (start + alignment - 1) / alignment * alignment;
            if (aligned + length > end)
                continue;
            // `start` and `end` refer into the map. The gap behind the range must be stored first,
            // because shortening the gap before it overwrites `end`. Changing the map inside the
            // loop works only because the function returns right after.
            if (aligned + length < end)
                gaps[aligned + length] = end;
            // An aligned start leaves no gap in front. `erase` then gets a copy of the key, since
            // `start` lives in the entry being erased.
            if (aligned > start)
                gaps[start] = aligned;
            else
                gaps.erase(VkDeviceSize{start});
            ++pieces;
            return aligned;
        }
        return std::nullopt;
    }

    // Joins the range with the gaps it touches, so that no two gaps ever adjoin. Between gaps 0 to
    // 256 and 556 to 1000, giving back 256 to 556 first absorbs the later gap and then extends the
    // earlier one, which leaves 0 to 1000.
    void giveBack(VkDeviceSize start, VkDeviceSize end) {
        --pieces;
        auto next = gaps.lower_bound(start);
        if (next != gaps.end() && next->first == end) {
            end = next->second;
            next = gaps.erase(next);
        }
        if (next != gaps.begin() && std::prev(next)->second == start)
            std::prev(next)->second = end;
        else
            guarded([&] { gaps[start] = end; });
    }

    Owned<VkDeviceMemory, vkFreeMemory> memory;
    VkDeviceSize size = 0;
    uint32_t type = 0;
    DeviceMemory::Use use{};
    // The whole block is mapped once, as Vulkan does not allow memory to be mapped twice at a
    // time. Null for images.
    void* mapped = nullptr;
    /// From the start of each free range to its end.
    std::map<VkDeviceSize, VkDeviceSize> gaps;
    // The number of ranges in use; at 0 the block is empty.
    size_t pieces = 0;
};

namespace {

constexpr VkDeviceSize kBlockSize = VkDeviceSize{32} << 20;
/// The largest allocation that every driver supports.
constexpr VkDeviceSize kMaxAllocation = VkDeviceSize{1} << 30;

struct Blocks {
    // Also keeps `pieces` right, on which the decision to free a block depends.
    std::mutex mutex;
    // A list, because each `DeviceMemory` keeps a pointer to its block, which must not move when
    // others come or go.
    std::list<MemoryBlock> all;
};

Blocks& blocks() {
    // Never destroyed, so memory that is released during the program's exit still finds the mutex
    // and the list.
    static Blocks& instance = *new Blocks;
    return instance;
}

// Null when the driver refuses. The block joins the list only once it is complete, with a single
// gap over its whole size.
MemoryBlock* addBlock(VkDeviceSize size, uint32_t type, DeviceMemory::Use use) {
    MemoryBlock block{.size = size, .type = type, .use = use, .gaps = {{0, size}}};
    if (!block.memory.create(
            vkAllocateMemory,
            {.sType = VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, .allocationSize = size, .memoryTypeIndex = type}))
        return nullptr;
    if (use == DeviceMemory::Use::mappedBuffer &&
        vkMapMemory(Driver::get().device, block.memory, 0, size, 0, &block.mapped) != VK_SUCCESS)
        return nullptr;
    MemoryBlock& added = blocks().all.emplace_back(std::move(block));
    ++counters.memoryAllocations;
    counters.allocatedBytes += size;
    return &added;
}

} // namespace

bool DeviceMemory::allocate(const VkMemoryRequirements& requirements, Use use) {
    if (requirements.size > kMaxAllocation)
        return false;
    // Hosts read mapped memory too, which is slow unless it is cached.
    const VkMemoryPropertyFlags needed =
        use == Use::image ? 0 : VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    const VkMemoryPropertyFlags wanted =
        use == Use::image ? VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT : VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    const auto takeFrom = [&](MemoryBlock* candidate) {
        const auto start = candidate ? candidate->take(requirements.size, requirements.alignment) : std::nullopt;
        if (start) {
            block = candidate;
            offset = *start;
            size = requirements.size;
        }
        return start.has_value();
    };

    const VkPhysicalDeviceMemoryProperties& types = Driver::get().memory;
    const std::lock_guard lock{blocks().mutex};
    // The first pass insists on the preferred properties and even adds a new block for them; only
    // then does the second settle for the necessary ones. For images that is any type that the
    // requirements permit.
    for (const VkMemoryPropertyFlags flags : {needed | wanted, needed}) {
        for (uint32_t type = 0; type < types.memoryTypeCount; ++type) {
            if (!(requirements.memoryTypeBits >> type & 1) || (types.memoryTypes[type].propertyFlags & flags) != flags)
                continue;
            for (MemoryBlock& candidate : blocks().all) {
                // Buffers and images never share a block.
                if (candidate.type == type && candidate.use == use && takeFrom(&candidate))
                    return true;
            }
            // A request above `kBlockSize` gets a block of just its size. If the driver refuses
            // one, the next type is tried.
            if (takeFrom(addBlock(std::max(kBlockSize, requirements.size), type, use)))
                return true;
        }
    }
    return false;
}

DeviceMemory::~DeviceMemory() {
    // Nothing was allocated, or allocating failed.
    if (!block)
        return;
    const std::lock_guard lock{blocks().mutex};
    block->giveBack(offset, offset + size);
    if (block->pieces > 0)
        return;
    // One empty block of each use is kept, so that a frame's temporaries never reach the driver.
    const auto empty = std::ranges::count_if(
        blocks().all, [&](const MemoryBlock& other) { return other.use == block->use && other.pieces == 0; });
    // The count includes this block, so more than 1 means that another empty one remains. An
    // oversized block goes at once. Its size is read before the removal, which destroys it.
    if (empty > 1 || block->size > kBlockSize) {
        counters.allocatedBytes -= block->size;
        blocks().all.remove_if([&](const MemoryBlock& other) { return &other == block; });
    }
}

// Requires a successful `allocate`, as does `mapped`, which also needs a block for mapped buffers.
VkDeviceMemory DeviceMemory::handle() const {
    return block->memory;
}

std::byte* DeviceMemory::mapped() const {
    return static_cast<std::byte*>(block->mapped) + offset;
}

std::shared_ptr<MappedBuffer> MappedBuffer::create(size_t length) {
    constexpr VkBufferUsageFlags usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT |
                                         VK_BUFFER_USAGE_STORAGE_BUFFER_BIT | VK_BUFFER_USAGE_VERTEX_BUFFER_BIT |
                                         VK_BUFFER_USAGE_INDEX_BUFFER_BIT;
    auto buffer = std::make_shared<MappedBuffer>();
    // Vulkan does not allow buffers of size zero.
    if (length == 0 || length > kMaxAllocation ||
        !buffer->handle.create(vkCreateBuffer,
                               {.sType = VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO, .size = length, .usage = usage}))
        return nullptr;
    VkDevice device = Driver::get().device;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(device, buffer->handle, &requirements);
    // The block's mapping starts at a multiple of this limit, and aligning the offset too passes
    // that on to `bytes`.
    requirements.alignment = std::max<VkDeviceSize>(requirements.alignment, Driver::get().limits.minMemoryMapAlignment);
    if (!buffer->memory.allocate(requirements, DeviceMemory::Use::mappedBuffer) ||
        vkBindBufferMemory(device, buffer->handle, buffer->memory.handle(), buffer->memory.offset) != VK_SUCCESS)
        return nullptr;
    buffer->bytes = buffer->memory.mapped();
    buffer->length = length;
    return buffer;
}

} // namespace Korvalune::Platform
