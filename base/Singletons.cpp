#include "base/Singletons.h"

#include <mutex>
#include <vector>

namespace Korvalune {
namespace {

// These two need neither construction nor destruction, so they serve before and after the rest of the library's state.
constinit std::recursive_mutex registryLock;
constinit std::atomic<bool> released{false};

struct Registry {
    ~Registry() { releaseSingletons(); }

    std::vector<FObject**> holders;
};

constinit Registry registry;

} // namespace

void registerSingleton(FObject** holder) {
    if (holder && !released)
        registry.holders.push_back(holder);
}

void lockSingletonRegistry() {
    registryLock.lock();
}

void unlockSingletonRegistry() {
    registryLock.unlock();
}

bool singletonsReleased() {
    return released;
}

void releaseSingletons() {
    if (released.exchange(true))
        return;
    for (FObject** holder : std::exchange(registry.holders, {}))
        adopt(std::exchange(*holder, nullptr)).reset();
}

} // namespace Korvalune
