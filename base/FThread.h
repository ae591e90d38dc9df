#pragma once

#include "base/NonCopyable.h"
#include "base/String.h"
#include "platform/system/MachThread.h"

#include <atomic>
#include <memory>

namespace Korvalune::Base::Thread {

class FThreadBase;

/// Is told of every thread object, on the thread that constructs or destroys it.
class IThreadObserver {
public:
    virtual void threadConstructed(FThreadBase* thread) = 0;
    virtual void threadDestroyed(FThreadBase* thread) = 0;

protected:
    ~IThreadObserver() = default;
};

/// A thread whose body is `run`. Controlled by one thread at a time, which joins it before destroying it; only the
/// body itself may destroy the object earlier.
class FThreadBase : Core::NonCopyable {
public:
    enum State : int32 { kRunning = 1, kNotRunning = 2 };

    /// `waitForFinish` always holds: the state has changed by the time that a join returns.
    FThreadBase(const char8* name, bool waitForFinish);
    virtual ~FThreadBase();

    /// 0, or the system's error.
    virtual int32 start() = 0;
    /// A hook for subclasses; nothing here calls it.
    virtual void idle() {}
    virtual uint32 run() = 0;

    State getState() const { return *state; }
    const String& getName() const { return name; }

    /// Null removes the observer.
    static void setObserver(IThreadObserver* observer);

protected:
    /// Shared with the thread, which reports its end after the body may have destroyed the object.
    const std::shared_ptr<std::atomic<State>> state = std::make_shared<std::atomic<State>>(kNotRunning);

private:
    const String name;
};

class FThread : public FThreadBase {
public:
    static constexpr uint32 kNormalPriority = 2;
    static constexpr int32 kNoAffinity = -1;

    explicit FThread(const char8* name, bool waitForFinish = true) : FThreadBase(name, waitForFinish) {}
    /// Detaches the thread; on the thread itself, cancels it too.
    ~FThread() override;

    /// May be called again once the body has ended.
    int32 start() override;
    /// 1 to 5, of which 3 and above are real-time; any other value is the lowest. Without a thread the value is kept
    /// for `start` and the answer is false. The system may refuse it, which is not reported.
    virtual bool setPriority(uint32 newPriority);
    bool join();
    void cancel();
    bool isCurrentThread() const;
    thread_t getThread() const { return thread.get(); }

    /// Chooses what `setAffinity` applies.
    void selectAffinity(bool enabled, int32 tag);
    /// Applies the selected affinity to the calling thread.
    bool setAffinity();
    int32 getAppliedAffinity() const { return appliedAffinity; }

    /// A negative time never ends.
    static void sleep(int32 milliseconds);
    static bool setTaskForeground();

    /// The schedule that a priority stands for.
    static thread_schedule_t scheduleOf(uint32 priority);

private:
    struct Launch;

    uint32 priority = kNormalPriority;
    int32 affinity = kNoAffinity;
    int32 appliedAffinity = kNoAffinity;
    IPtr<MachThread> thread;
};

} // namespace Korvalune::Base::Thread
