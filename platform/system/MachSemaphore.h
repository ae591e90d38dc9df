#pragma once

#include "platform/foundation/IPtr.h"
#include "platform/system/KernReturn.h"

/// Releases its waiters first in, first out. A signal of the process never interrupts a wait. Every call answers
/// `KERN_INVALID_ARGUMENT` for null.
KORVALUNE_OPAQUE_HANDLE(MachSemaphore);
using semaphore_t = MachSemaphore*;

/// A new reference; null for a negative count.
KORVALUNE_C_API semaphore_t semaphore_create(int32_t count);
KORVALUNE_C_API kern_return_t semaphore_signal(semaphore_t semaphore);
/// Wakes the threads that wait now, and no later ones.
KORVALUNE_C_API kern_return_t semaphore_signal_all(semaphore_t semaphore);
KORVALUNE_C_API kern_return_t semaphore_wait(semaphore_t semaphore);
KORVALUNE_C_API kern_return_t semaphore_timedwait(semaphore_t semaphore, uint32_t milliseconds);
/// Whoever is woken by the signal finds the caller waiting already.
KORVALUNE_C_API kern_return_t semaphore_wait_signal(semaphore_t toWaitOn, semaphore_t toSignal);
