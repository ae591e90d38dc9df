/*
 * Counts how deeply each thread holds each lock, so that the caller takes a system lock only at
 * depth 1 and lets it go only at depth 0. `enter` and `leave` fetch the calling thread's record
 * through a thread key, find the lock's entry and change its depth. Entries form a stack in the
 * order of locking. No lock guards a record, because each call works on its own thread's.
 */
#include "base/RWLockRecursion.h"

#include "base/FThreadKey.h"
#include "base/Panic.h"

namespace Korvalune {
namespace {

using Base::Thread::FThreadKey;

constinit std::atomic<bool> keyReleased{false};

/// Null when no key could be made, and after the library's state was torn down.
FThreadKey* recursionKey() {
    struct Holder {
        ~Holder() {
            // Set before the key is cleared, so that later calls get null and do not touch the
            // destroyed holder.
            keyReleased = true;
            if (key)
                key->set(nullptr);
        }

        const std::unique_ptr<FThreadKey> key = FThreadKey::create();
    };
    if (keyReleased)
        return nullptr;
    static const Holder holder;
    return holder.key.get();
}

} // namespace

RWLockRecursion::~RWLockRecursion() {
    if (used > 0)
        panic(kPanicUnmatchedUnlock);
}

void RWLockRecursion::prepare() {
    recursionKey();
}

int32 RWLockRecursion::enter(const void* lock, Mode mode) {
    RWLockRecursion* record = currentOrNew();
    if (!record)
        return panic(kPanicNoRecursionRecord);
    // A read inside a write deepens the write entry; a write inside a read is refused and the
    // depth stays.
    if (Entry* entry = record->find(lock))
        return mode == Mode::write && entry->mode == Mode::read ? panic(kPanicWriteWhileReading) : ++entry->depth;
    if (record->used == kMaxLocks)
        return panic(kPanicTooManyLocks);
    record->entries[record->used++] = {lock, 1, mode};
    return 1;
}

int32 RWLockRecursion::leave(const void* lock, Mode mode) {
    RWLockRecursion* record = current();
    if (!record)
        return panic(kPanicNoRecursionRecord);
    Entry* entry = record->find(lock);
    if (!entry)
        return panic(kPanicUnmatchedUnlock);
    if (--entry->depth > 0)
        return entry->depth;

    // Only the outermost leave must match the entry's mode: write, read, leave read (1), leave
    // write (0) passes.
    if (entry->mode != mode)
        panic(kPanicUnmatchedUnlock);
    *entry = {};
    if (entry != &record->entries[record->used - 1])
        panic(kPanicUnmatchedUnlock);
    // With A and B held, leaving A first only blanks its entry: `used` stays 2 until B goes, then
    // drops to 0.
    while (record->used > 0 && !record->entries[record->used - 1].lock)
        --record->used;
    return 0;
}

bool RWLockRecursion::isReading(const void* lock) {
    RWLockRecursion* record = current();
    const Entry* entry = record ? record->find(lock) : nullptr;
    return entry && entry->mode == Mode::read;
}

RWLockRecursion* RWLockRecursion::current() {
    const FThreadKey* key = recursionKey();
    return key ? static_cast<RWLockRecursion*>(key->get()) : nullptr;
}

RWLockRecursion* RWLockRecursion::currentOrNew() {
    if (FThreadKey* key = recursionKey(); key && !key->get())
        key->set(adopt(new (std::nothrow) RWLockRecursion).get());
    return current();
}

RWLockRecursion::Entry* RWLockRecursion::find(const void* lock) {
    for (size_t i = used; i-- > 0;) {
        if (entries[i].lock == lock)
            return &entries[i];
    }
    return nullptr;
}

} // namespace Korvalune
