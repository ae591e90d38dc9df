#include "platform/foundation/Guarded.h"

uint64_t* korvaluneMemoryFailures() {
    thread_local uint64_t failures = 0;
    return &failures;
}
