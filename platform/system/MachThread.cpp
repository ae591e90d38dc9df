/*
 * Starts threads that stop before their entry until they are resumed. A handle and its thread
 * share a counted Launch, whose phase goes from created to suspended, then to running by
 * thread_resume or to abandoned when the handle dies. thread_create_suspended returns only once
 * the thread is suspended, so its id is known and a resume cannot come too early.
 */
#include "platform/system/MachThread.h"

#include "platform/foundation/CFObject.h"
#include "platform/foundation/Guarded.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <mutex>

using namespace Korvalune;

namespace {

/// What a thread and its handle share; either may outlive the other.
struct Launch final : CFObject {
    enum class Phase { created, suspended, running, abandoned };

    Launch(void* (*entry)(void*), void (*dispose)(void*), void* argument)
        : entry(entry), dispose(dispose), argument(argument) {}

    /// False when the thread is in another phase than `from`.
    bool advance(Phase from, Phase to) {
        // Test and change share one lock, so of two resumes only one succeeds.
        const std::lock_guard guard(mutex);
        if (phase != from)
            return false;
        phase = to;
        changed.notify_all();
        return true;
    }

    Phase waitWhile(Phase current) {
        std::unique_lock guard(mutex);
        changed.wait(guard, [&] { return phase != current; });
        return phase;
    }

    void* (*const entry)(void*);
    void (*const dispose)(void*);
    void* const argument;
    std::atomic<thread_id_t> id{0};

private:
    std::mutex mutex;
    std::condition_variable changed;
    Phase phase = Phase::created;
};

using Phase = Launch::Phase;

/// Cleans up when the thread ends, also by cancellation.
struct Running {
    ~Running() {
        // Keeps a cancellation from breaking off `dispose` halfway.
        pthread_setcancelstate(PTHREAD_CANCEL_DISABLE, nullptr);
        // Cleared while the thread still lives, since the kernel may reuse the id afterwards.
        launch->id = 0;
        if (launch->dispose)
            launch->dispose(launch->argument);
    }

    const IPtr<Launch> launch;
};

void* runThread(void* ownedLaunch) {
    // Takes over the reference that thread_create_suspended detached. It comes first so that each
    // way out of the thread runs the cleanup.
    const Running running{adopt(static_cast<Launch*>(ownedLaunch))};
    Launch& launch = *running.launch;
    // Must precede the change of phase, which lets the creator return and read the id.
    launch.id = mach_thread_self();
    launch.advance(Phase::created, Phase::suspended);
    // An abandoned thread skips its entry but still disposes of the argument.
    return launch.waitWhile(Phase::suspended) == Phase::running ? launch.entry(launch.argument) : nullptr;
}

} // namespace

struct MachThread final : CFObject {
    explicit MachThread(IPtr<Launch> launch) : launch(std::move(launch)) {}

    ~MachThread() override {
        // Lets a thread that was never resumed end instead of waiting for good; a running one is
        // not affected.
        launch->advance(Phase::suspended, Phase::abandoned);
        if (joinable)
            pthread_detach(handle);
    }

    const IPtr<Launch> launch;
    pthread_t handle{};
    std::atomic<bool> joinable{false};
};

int thread_create_suspended(thread_t* thread, void* (*entry)(void*), void (*dispose)(void*), void* argument) {
    if (!thread || !entry)
        return EINVAL;
    *thread = nullptr;
    auto created = guarded([&] { return makeOwned<MachThread>(makeOwned<Launch>(entry, dispose, argument)); });
    if (!created)
        return ENOMEM;
    // This second reference belongs to the new thread.
    Launch* launch = share(created->launch.get()).detach();
    if (const int error = pthread_create(&created->handle, nullptr, runThread, launch)) {
        // No thread exists to adopt the reference. `dispose` is not called, so the argument
        // remains the caller's.
        launch->release();
        return error;
    }
    created->joinable = true;
    // Only the thread itself can learn its id.
    launch->waitWhile(Phase::created);
    *thread = created.detach();
    return 0;
}

kern_return_t thread_resume(thread_t thread) {
    if (!thread)
        return KERN_INVALID_ARGUMENT;
    // Once resumed, the thread may release its own handle and end.
    const IPtr<Launch> launch = thread->launch;
    return launch->advance(Phase::suspended, Phase::running) ? KERN_SUCCESS : KERN_FAILURE;
}

int thread_join(thread_t thread) {
    if (!thread || !thread->joinable)
        return EINVAL;
    const int error = pthread_join(thread->handle, nullptr);
    // The handle is spent after a join; this keeps later calls and the destructor from using it.
    if (error == 0)
        thread->joinable = false;
    return error;
}

int thread_cancel(thread_t thread) {
    return thread && thread->joinable ? pthread_cancel(thread->handle) : ESRCH;
}

thread_id_t thread_get_id(thread_t thread) {
    return thread ? thread->launch->id.load() : 0;
}

thread_id_t mach_thread_self() {
    return gettid();
}

int thread_set_own_name(const char* name) {
    if (!name)
        return EINVAL;
    // Linux allows 15 characters and a terminator and refuses longer names, so the name is cut
    // first.
    char kept[16];
    std::snprintf(kept, sizeof kept, "%s", name);
    return pthread_setname_np(pthread_self(), kept);
}
