/*
 * Chains the singletons through `older`, newest at the head, and deletes them in that order at
 * unload.
 */
#include "kits/Singleton.h"

#include <atomic>
#include <utility>

namespace Korvalune::Core::Detail {
namespace {

constinit std::atomic<SingletonHolder*> newest{nullptr};

[[gnu::destructor]] void destroySingletons() {
    // `older` is read before the delete ends the holder's life.
    for (SingletonHolder* holder = newest.exchange(nullptr); holder;)
        delete std::exchange(holder, holder->older);
}

} // namespace

void keepUntilUnload(SingletonHolder* holder) noexcept {
    holder->older = newest.exchange(holder);
}

} // namespace Korvalune::Core::Detail
