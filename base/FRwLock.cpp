#include "base/FRwLock.h"

#include "base/Panic.h"

#include <cerrno>

namespace Korvalune {
namespace {

bool succeeded(int systemResult) {
    if (systemResult != 0)
        panic(systemResult);
    return systemResult == 0;
}

} // namespace

FRwLock::FRwLock(const char8*, bool usePthread)
    : form(usePthread ? Form(std::in_place_type<SystemForm>) : Form(std::in_place_type<ConditionForm>)) {}

int32 FRwLock::readLock() {
    return std::visit([](auto& chosen) { return chosen.lock(Mode::read); }, form);
}

int32 FRwLock::writeLock() {
    return std::visit([](auto& chosen) { return chosen.lock(Mode::write); }, form);
}

// Unlocking never fails, so the guards may unlock in their destructors.
void FRwLock::unlock(Mode mode) noexcept {
    if (auto* system = std::get_if<SystemForm>(&form))
        system->unlock(mode);
    else
        std::get_if<ConditionForm>(&form)->unlock(mode);
}

void FRwLock::readUnlock() noexcept {
    unlock(Mode::read);
}

void FRwLock::writeUnlock() noexcept {
    unlock(Mode::write);
}

bool FRwLock::tryReadLock() {
    return std::visit([](auto& chosen) { return chosen.tryLock(Mode::read); }, form);
}

bool FRwLock::tryWriteLock() {
    return std::visit([](auto& chosen) { return chosen.tryLock(Mode::write); }, form);
}

bool FRwLock::isValid() const {
    return std::visit([](auto& chosen) { return chosen.isValid(); }, form);
}

FRwLock::ConditionForm::ConditionForm() = default;

int32 FRwLock::ConditionForm::lock(Mode mode) {
    const std::lock_guard guard(stateLock);
    if (mode == Mode::read) {
        while (otherThreadWrites())
            waitOn(readerCondition, waitingReaders);
        ++readers;
        // The condition remembers one signal only. Readers that had not reached it when the writer left would sleep
        // on, so each reader that gets through passes the signal along.
        if (waitingReaders > 0 && writers == 0)
            readerCondition.signalAll();
    } else {
        while (writers > 0 ? otherThreadWrites() : readers > 0)
            waitOn(writerCondition, waitingWriters);
        writer = std::this_thread::get_id();
        ++writers;
    }
    return 0;
}

void FRwLock::ConditionForm::unlock(Mode mode) noexcept {
    const std::lock_guard guard(stateLock);
    --(mode == Mode::read ? readers : writers);
    if (waitingWriters > 0)
        writerCondition.signalAll();
    if (mode == Mode::write && waitingReaders > 0)
        readerCondition.signalAll();
}

void FRwLock::ConditionForm::waitOn(ThreadCondition& condition, int32& waiting) {
    ++waiting;
    stateLock.unlock();
    condition.wait();
    stateLock.lock();
    --waiting;
}

FRwLock::SystemForm::SystemForm() : valid(succeeded(pthread_rwlock_init(&systemLock, nullptr))) {
    RWLockRecursion::prepare();
}

FRwLock::SystemForm::~SystemForm() {
    if (valid)
        succeeded(pthread_rwlock_destroy(&systemLock));
}

int32 FRwLock::SystemForm::lock(Mode mode) {
    if (const int32 depth = RWLockRecursion::enter(&systemLock, mode); depth != 1)
        return depth;
    succeeded(mode == Mode::read ? pthread_rwlock_rdlock(&systemLock) : pthread_rwlock_wrlock(&systemLock));
    return 0;
}

void FRwLock::SystemForm::unlock(Mode mode) noexcept {
    if (RWLockRecursion::leave(&systemLock, mode) == 0)
        succeeded(pthread_rwlock_unlock(&systemLock));
}

bool FRwLock::SystemForm::tryLock(Mode mode) {
    if (mode == Mode::write && RWLockRecursion::isReading(&systemLock))
        return false;
    if (const int32 depth = RWLockRecursion::enter(&systemLock, mode); depth != 1)
        return depth > 1;
    const int result =
        mode == Mode::read ? pthread_rwlock_tryrdlock(&systemLock) : pthread_rwlock_trywrlock(&systemLock);
    if (result != EBUSY && succeeded(result))
        return true;
    RWLockRecursion::leave(&systemLock, mode);
    return false;
}

} // namespace Korvalune
