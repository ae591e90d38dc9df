/*
 * Feeds one Vulkan queue from many threads and follows the batches to completion. A batch comes
 * from `begin`, is recorded by the caller and is committed, which submits it behind any pending
 * preparation and moves it to `running`. The completion thread takes batches from there in order,
 * waits for their fences, runs their handlers and recycles them into `spare`. `runNow` bypasses
 * that thread and waits by itself. `queueMutex` keeps submissions in order, `listMutex` guards the
 * lists and counters, and whoever needs both takes `queueMutex` first.
 */
#include "platform/gpu/Scheduler.h"

#include "platform/foundation/Guarded.h"

#include <cstdlib>

namespace Korvalune::Platform {

namespace {

constexpr size_t kMaxPreparedBytes = size_t{64} << 20;
constexpr size_t kMaxSpareBatches = 16;

} // namespace

// Only writes are listed as the source, since waiting for earlier reads needs no memory to be made
// available. The host is included so that mapped memory can be read once the fence has signalled.
void Batch::barrier() {
    const VkMemoryBarrier everything{.sType = VK_STRUCTURE_TYPE_MEMORY_BARRIER,
                                     .srcAccessMask = VK_ACCESS_MEMORY_WRITE_BIT,
                                     .dstAccessMask = VK_ACCESS_MEMORY_READ_BIT | VK_ACCESS_MEMORY_WRITE_BIT |
                                                      VK_ACCESS_HOST_READ_BIT};
    vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_ALL_COMMANDS_BIT,
                         VK_PIPELINE_STAGE_ALL_COMMANDS_BIT | VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &everything, 0, nullptr,
                         0, nullptr);
}

Scheduler& Scheduler::get() {
    // Never destroyed: the completion thread loops for ever, and destroying a `std::thread` that
    // is still joinable ends the process.
    static Scheduler& instance = *new Scheduler;
    return instance;
}

// The thread uses the mutexes and lists as soon as it starts, so `completionThread` must remain
// the last member to be initialised.
Scheduler::Scheduler() : completionThread([this] { completeBatches(); }) {
    // Registered after the driver was loaded, so it runs before the driver's own exit code.
    std::atexit([] {
        get().waitForHandlers();
        // `submit` tests `exiting` under this same mutex, so no batch can slip in between the idle
        // wait and the flag.
        const std::lock_guard lock{get().queueMutex};
        vkQueueWaitIdle(Driver::get().queue);
        Driver::exiting = true;
    });
}

BatchNode Scheduler::begin() {
    if (Driver::exiting)
        return {};
    const Driver& driver = Driver::get();
    BatchNode node;
    {
        const std::lock_guard lock{listMutex};
        if (!spare.empty())
            node.splice(node.end(), spare, spare.begin());
    }
    if (node.empty()) {
        Batch& batch = node.emplace_back();
        if (!batch.pool.create(vkCreateCommandPool, {.sType = VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO,
                                                     .flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT,
                                                     .queueFamilyIndex = driver.queueFamily}) ||
            !batch.fence.create(vkCreateFence, {.sType = VK_STRUCTURE_TYPE_FENCE_CREATE_INFO}))
            return {};
        const VkCommandBufferAllocateInfo info{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                               .commandPool = batch.pool,
                                               .commandBufferCount = 1};
        if (vkAllocateCommandBuffers(driver.device, &info, &batch.commands) != VK_SUCCESS)
            return {};
    }
    const VkCommandBufferBeginInfo info{.sType = VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO,
                                        .flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT};
    if (vkBeginCommandBuffer(node.front().commands, &info) != VK_SUCCESS)
        return {};
    return node;
}

// The caller holds `queueMutex`. The result is kept in the batch because a refused batch never
// signals its fence, and waiting for that would never end.
bool Scheduler::submit(Batch& batch) {
    const VkSubmitInfo info{
        .sType = VK_STRUCTURE_TYPE_SUBMIT_INFO, .commandBufferCount = 1, .pCommandBuffers = &batch.commands};
    batch.submitted = !Driver::exiting && vkEndCommandBuffer(batch.commands) == VK_SUCCESS &&
                      vkQueueSubmit(Driver::get().queue, 1, &info, batch.fence) == VK_SUCCESS;
    return batch.submitted;
}

/// A batch that the driver refuses completes all the same, so that nobody waits for it for ever.
void Scheduler::enqueue(BatchNode node) {
    // Submitting comes before the move to `running`, so the completion thread finds `submitted`
    // already set.
    submit(node.front());
    const std::lock_guard lock{listMutex};
    running.splice(running.end(), node);
    ++enqueued;
    changed.notify_all();
}

void Scheduler::flushPreparation() {
    if (!preparation.empty())
        enqueue(std::exchange(preparation, {}));
    preparedBytes = 0;
}

void Scheduler::commit(BatchNode node) noexcept {
    const std::lock_guard lock{queueMutex};
    flushPreparation();
    enqueue(std::move(node));
}

void Scheduler::discard(BatchNode node) noexcept {
    if (!node.empty() && !Driver::exiting)
        vkEndCommandBuffer(node.front().commands);
    recycle(std::move(node));
}

// `record` runs with `queueMutex` held, so it must not commit, prepare or call anything else here
// that takes the mutex. The batch stays open between calls: after 40 MiB it waits, and another 30
// MiB exceed the limit of 64 and send both.
bool Scheduler::prepare(size_t bytes, const std::function<void(Batch&)>& record) {
    const std::lock_guard lock{queueMutex};
    if (preparation.empty())
        preparation = begin();
    if (preparation.empty() || Driver::exiting)
        return false;
    record(preparation.front());
    if ((preparedBytes += bytes) > kMaxPreparedBytes)
        flushPreparation();
    return true;
}

bool Scheduler::runNow(const std::function<void(Batch&)>& record) {
    BatchNode node = begin();
    if (node.empty())
        return false;
    Batch& batch = node.front();
    batch.barrier();
    record(batch);
    batch.barrier();
    {
        // The lock is taken only after recording. The batch never enters `running`, so a handler
        // can wait for it here without waiting for its own thread.
        const std::lock_guard lock{queueMutex};
        flushPreparation();
        if (!submit(batch))
            return false;
    }
    const bool done =
        vkWaitForFences(Driver::get().device, 1, batch.fence.address(), VK_TRUE, UINT64_MAX) == VK_SUCCESS;
    recycle(std::move(node));
    return done;
}

// The completion thread would wait for itself, as `completed` rises only after a batch's handlers
// have returned.
void Scheduler::waitForHandlers() {
    if (std::this_thread::get_id() == completionThread.get_id())
        return;
    std::unique_lock lock{listMutex};
    // The second round covers what the first round's handlers committed, such as the copy to a drawable.
    for (int round = 0; round < 2; ++round)
        changed.wait(lock, [this, last = enqueued] { return completed >= last; });
}

VkResult Scheduler::present(const VkPresentInfoKHR& info) {
    const std::lock_guard lock{queueMutex};
    return vkQueuePresentKHR(Driver::get().queue, &info);
}

void Scheduler::waitForQueue() {
    const std::lock_guard lock{queueMutex};
    if (!Driver::exiting)
        vkQueueWaitIdle(Driver::get().queue);
}

// The GPU must be done with the batch. What it held is released before `listMutex` is taken, so no
// destructor runs under the lock. A batch that is not kept is destroyed with its node.
void Scheduler::recycle(BatchNode node) {
    Batch& batch = node.front();
    VkDevice device = Driver::get().device;
    const bool reusable = !Driver::exiting && vkResetCommandPool(device, batch.pool, 0) == VK_SUCCESS &&
                          vkResetFences(device, 1, batch.fence.address()) == VK_SUCCESS;
    batch.handlers.clear();
    batch.objects.clear();
    batch.resources.clear();
    const std::lock_guard lock{listMutex};
    if (reusable && spare.size() < kMaxSpareBatches)
        spare.splice(spare.end(), node);
}

void Scheduler::completeBatches() {
    std::unique_lock lock{listMutex};
    for (;;) {
        changed.wait(lock, [this] { return !running.empty(); });
        BatchNode node;
        node.splice(node.end(), running, running.begin());
        // Unlocked while waiting and running handlers, so that other threads and the handlers
        // themselves can commit.
        lock.unlock();

        Batch& batch = node.front();
        if (batch.submitted && !Driver::exiting)
            vkWaitForFences(Driver::get().device, 1, batch.fence.address(), VK_TRUE, UINT64_MAX);
        for (const auto& handler : batch.handlers)
            guarded(handler);
        recycle(std::move(node));

        lock.lock();
        // Counted only after the recycling, so whoever waits for this batch also finds its
        // resources released.
        ++completed;
        changed.notify_all();
    }
}

} // namespace Korvalune::Platform
