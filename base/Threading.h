#pragma once

#include "base/NonCopyable.h"
#include "base/Types.h"
#include "platform/system/DispatchSemaphore.h"
#include "platform/system/MachThread.h"

#include <pthread.h>

#include <memory>
#include <string>

// An `int32` result is the system's: 0 for success. A `create` stores null when it fails.

namespace Korvalune::Threading {

/// A time in milliseconds that never ends.
constexpr uint64 kForever = UINT64_MAX;

uint64 currentThreadId();
bool isCurrentThread(uint64 id);
void sleep(uint64 milliseconds);

class IMutex : Core::NonCopyable {
public:
    virtual ~IMutex() = default;

    virtual int32 lock() = 0;
    virtual int32 unlock() = 0;
};

class ISemaphore : Core::NonCopyable {
public:
    virtual ~ISemaphore() = default;

    /// True when it was signalled in time.
    virtual bool wait(uint64 milliseconds) = 0;
    virtual void signal(int32 count) = 0;
};

class IRunnable {
public:
    virtual void run() = 0;

    virtual ~IRunnable() = default;
};

/// Controlled by one thread at a time.
class IThread : Core::NonCopyable {
public:
    enum Priority : int32 { kLowPriority, kNormalPriority, kHighPriority };

    virtual ~IThread() = default;

    /// Returns once the thread runs.
    virtual void start() = 0;
    virtual int32 join() = 0;
    /// A value that is no `Priority` changes nothing.
    virtual int32 setPriority(int32 priority) = 0;
    /// Threads with the same tag are kept on the same processor.
    virtual int32 setAffinity(uint32 tag) = 0;
};

/// Recursive.
class Mutex final : public IMutex {
public:
    static void create(std::unique_ptr<IMutex>& mutex);
    ~Mutex() override { pthread_mutex_destroy(&mutex); }

    int32 lock() override { return pthread_mutex_lock(&mutex); }
    int32 unlock() override { return pthread_mutex_unlock(&mutex); }

private:
    Mutex() = default;

    pthread_mutex_t mutex = PTHREAD_RECURSIVE_MUTEX_INITIALIZER_NP;
};

class Semaphore final : public ISemaphore {
public:
    static void create(std::unique_ptr<ISemaphore>& semaphore, int32 count);

    bool wait(uint64 milliseconds) override;
    void signal(int32 count) override;

private:
    explicit Semaphore(IPtr<DispatchSemaphore> semaphore) : semaphore(std::move(semaphore)) {}

    const IPtr<DispatchSemaphore> semaphore;
};

class Thread final : public IThread {
public:
    /// The thread waits for `start`. The runnable lives until both the thread and this object have ended.
    static void create(std::unique_ptr<IThread>& thread, std::string name, std::unique_ptr<IRunnable> runnable);
    /// Detaches the thread; on the thread itself, cancels it too.
    ~Thread() override;

    void start() override;
    int32 join() override;
    int32 setPriority(int32 priority) override;
    int32 setAffinity(uint32 tag) override;

private:
    struct Body;

    Thread() = default;

    std::shared_ptr<Body> body;
    IPtr<MachThread> thread;
};

} // namespace Korvalune::Threading
