#include "base/FThread.h"

#include "base/FMachSemaphore.h"

#include <sched.h>

#include <cerrno>

namespace Korvalune::Base::Thread {
namespace {

constinit std::atomic<IThreadObserver*> threadObserver{nullptr};

} // namespace

FThreadBase::FThreadBase(const char8* name, bool) : name(name) {
    if (IThreadObserver* observer = threadObserver)
        observer->threadConstructed(this);
}

FThreadBase::~FThreadBase() {
    if (IThreadObserver* observer = threadObserver)
        observer->threadDestroyed(this);
}

void FThreadBase::setObserver(IThreadObserver* observer) {
    threadObserver = observer;
}

/// What one run of the thread owns. Its end is the end of the running state.
struct FThread::Launch {
    ~Launch() { *state = kNotRunning; }

    static void* enter(void* launch) {
        const auto& [owner, state, name] = *static_cast<Launch*>(launch);
        if (!name.isEmpty())
            thread_set_own_name(name.text8());
        return reinterpret_cast<void*>(uintptr_t{owner.run()});
    }

    static void dispose(void* launch) { delete static_cast<Launch*>(launch); }

    FThread& owner;
    const std::shared_ptr<std::atomic<State>> state;
    const String name;
};

FThread::~FThread() {
    if (isCurrentThread())
        cancel();
}

int32 FThread::start() {
    if (getState() == kRunning)
        return EBUSY;
    auto* launch = new (std::nothrow) Launch{*this, state, getName()};
    if (!launch)
        return ENOMEM;
    *state = kRunning;
    thread_t created = nullptr;
    if (const int error = thread_create_suspended(&created, Launch::enter, Launch::dispose, launch)) {
        delete launch;
        return error;
    }
    thread = adopt(created);
    setPriority(priority);
    return thread_resume(created);
}

thread_schedule_t FThread::scheduleOf(uint32 priority) {
    constexpr thread_schedule_t kSchedules[] = {{SCHED_OTHER, 15}, {SCHED_OTHER, 27}, {SCHED_OTHER, 31},
                                                {SCHED_RR, 35},    {SCHED_RR, 39},    {SCHED_RR, 48}};
    return kSchedules[priority < std::size(kSchedules) ? priority : 0];
}

bool FThread::setPriority(uint32 newPriority) {
    priority = newPriority;
    if (!thread)
        return false;
    const thread_id_t id = thread_get_id(thread.get());
    if (thread_schedule_t current{}; thread_get_schedule(id, &current) == 0 && current != scheduleOf(priority))
        thread_set_schedule(id, scheduleOf(priority));
    return true;
}

bool FThread::join() {
    if (getState() == kNotRunning)
        return true;
    if (thread_join(thread.get()) != 0)
        return false;
    thread.reset();
    return true;
}

void FThread::cancel() {
    thread_cancel(thread.get());
}

bool FThread::isCurrentThread() const {
    return thread_get_id(thread.get()) == mach_thread_self();
}

void FThread::selectAffinity(bool enabled, int32 tag) {
    affinity = enabled ? tag : kNoAffinity;
}

bool FThread::setAffinity() {
    const kern_return_t result = thread_set_affinity_tag(mach_thread_self(), static_cast<uint32>(affinity) + 1);
    if (result != KERN_SUCCESS && result != KERN_NOT_SUPPORTED)
        return false;
    appliedAffinity = affinity;
    return true;
}

void FThread::sleep(int32 milliseconds) {
    FMachSemaphore().wait(milliseconds);
}

bool FThread::setTaskForeground() {
    return task_set_foreground_role() == KERN_SUCCESS;
}

} // namespace Korvalune::Base::Thread
