/*
 * Counts the open scopes in a thread-local variable, so threads need no lock.
 */
#include "base/ThreadScope.h"

#include "base/Types.h"

namespace Korvalune {
namespace {

constinit thread_local uint32 depth = 0;

} // namespace

ThreadScope::ThreadScope() {
    ++depth;
}

ThreadScope::~ThreadScope() {
    --depth;
}

bool ThreadScope::isActive() {
    return depth > 0;
}

} // namespace Korvalune
