#pragma once

#include "base/Types.h"

namespace Korvalune {

/// Misuses of a reader/writer lock. A positive panic code is an error of the system's lock.
enum PanicCode : int32 {
    kPanicUnmatchedUnlock = -1,
    kPanicNoRecursionRecord = -2,
    kPanicWriteWhileReading = -3,
    kPanicTooManyLocks = -4,
};

using PanicHandler = void (*)(int32 code);

/// Ends the process with a report of the code.
[[noreturn]] void defaultPanic(int32 code);

/// Null puts `defaultPanic` back.
void setPanicHandler(PanicHandler handler);

/// Hands the code to the panic handler and, should that return, answers it.
int32 panic(int32 code);

} // namespace Korvalune
