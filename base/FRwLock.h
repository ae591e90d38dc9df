#pragma once

#include "base/FLock.h"
#include "base/NonCopyable.h"
#include "base/RWLockRecursion.h"
#include "base/ThreadCondition.h"

#include <pthread.h>

#include <thread>
#include <variant>

namespace Korvalune {

/// Admits any number of readers or one writer. A writer may lock again, for reading or writing; a reader must not
/// ask for the write lock.
///
/// With `usePthread` it stands on the system's lock and reports misuse to the panic handler; locking then answers 0,
/// the depth when the thread held the lock already, or a `PanicCode`. Without, it detects no misuse, locking
/// answers 0, and the try operations always answer false.
class FRwLock : Core::NonCopyable {
public:
    FRwLock(const char8* name, bool usePthread);

    int32 readLock();
    int32 writeLock();
    void readUnlock() noexcept;
    void writeUnlock() noexcept;
    bool tryReadLock();
    bool tryWriteLock();
    bool isValid() const;

private:
    using Mode = RWLockRecursion::Mode;

    class ConditionForm {
    public:
        ConditionForm();

        int32 lock(Mode mode);
        void unlock(Mode mode) noexcept;
        bool tryLock(Mode) { return false; }
        bool isValid() const { return true; }

    private:
        bool otherThreadWrites() const { return writers > 0 && writer != std::this_thread::get_id(); }
        void waitOn(ThreadCondition& condition, int32& waiting);

        ThreadCondition readerCondition;
        ThreadCondition writerCondition;
        FLock stateLock;
        std::thread::id writer;
        int32 readers = 0;
        int32 writers = 0;
        int32 waitingReaders = 0;
        int32 waitingWriters = 0;
    };

    class SystemForm {
    public:
        SystemForm();
        ~SystemForm();

        int32 lock(Mode mode);
        void unlock(Mode mode) noexcept;
        bool tryLock(Mode mode);
        bool isValid() const { return valid; }

    private:
        pthread_rwlock_t systemLock;
        bool valid;
    };

    using Form = std::variant<SystemForm, ConditionForm>;

    void unlock(Mode mode) noexcept;

    Form form;
};

/// Holds a read lock for a scope.
class FReadGuard : Core::NonCopyable {
public:
    explicit FReadGuard(FRwLock& lock) : lock(lock) { lock.readLock(); }
    ~FReadGuard() { lock.readUnlock(); }

private:
    FRwLock& lock;
};

/// Holds the write lock for a scope.
class FWriteGuard : Core::NonCopyable {
public:
    explicit FWriteGuard(FRwLock& lock) : lock(lock) { lock.writeLock(); }
    ~FWriteGuard() { lock.writeUnlock(); }

private:
    FRwLock& lock;
};

} // namespace Korvalune
