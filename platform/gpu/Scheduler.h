#pragma once

#include "platform/foundation/CFObject.h"
#include "platform/gpu/DeviceMemory.h"

#include <condition_variable>
#include <functional>
#include <list>
#include <mutex>
#include <thread>

namespace Korvalune::Platform {

/// One Vulkan command buffer with everything that must live until it has run.
struct Batch {
    /// Makes everything recorded or submitted so far visible to what follows.
    void barrier();

    Owned<VkCommandPool, vkDestroyCommandPool> pool;
    VkCommandBuffer commands{};
    OwnedFence fence;
    bool submitted = false;
    std::vector<IPtr<const CFObject>> objects;
    std::vector<std::shared_ptr<const void>> resources;
    std::vector<std::function<void()>> handlers;
};

/// A batch in a list node of its own, so that it can change lists without an allocation that could fail.
using BatchNode = std::list<Batch>;

/// The one Vulkan queue, and the thread that follows its batches to completion. May be used from any thread.
class Scheduler {
public:
    static Scheduler& get();

    /// A batch that is ready for recording; empty on failure.
    BatchNode begin();
    void commit(BatchNode node) noexcept;
    /// Takes back a batch that will not be committed, for a later `begin`.
    void discard(BatchNode node) noexcept;

    /// Records work that goes ahead of the next commit. `bytes` is the memory that it ties up until then.
    bool prepare(size_t bytes, const std::function<void(Batch&)>& record);
    /// Runs work after everything committed so far, and waits for it. A handler may call this too.
    bool runNow(const std::function<void(Batch&)>& record);
    /// Waits until the handlers of everything committed so far have run. Within a handler it returns at once.
    void waitForHandlers();

    VkResult present(const VkPresentInfoKHR& info);
    void waitForQueue();

private:
    Scheduler();

    bool submit(Batch& batch);
    void enqueue(BatchNode node);
    void flushPreparation();
    void recycle(BatchNode node);
    void completeBatches();

    /// Guards the Vulkan queue and `preparation`; taken before `listMutex`.
    std::mutex queueMutex;
    BatchNode preparation;
    size_t preparedBytes = 0;

    std::mutex listMutex;
    std::condition_variable changed;
    BatchNode running;
    BatchNode spare;
    uint64_t enqueued = 0;
    uint64_t completed = 0;
    std::thread completionThread;
};

} // namespace Korvalune::Platform
