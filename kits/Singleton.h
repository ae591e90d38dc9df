#pragma once

#include "base/NonCopyable.h"

namespace Korvalune::Core {

namespace Detail {

class SingletonHolder : NonCopyable {
public:
    virtual ~SingletonHolder() = default;

    SingletonHolder* older = nullptr;
};

void keepUntilUnload(SingletonHolder* holder) noexcept;

} // namespace Detail

/// The process-wide `T`, made on first use from any thread. Singletons are destroyed newest first when the library is
/// unloaded. At exit that is after the host's static objects, whose destructors may therefore still use them.
template <typename T>
class Singleton final : Detail::SingletonHolder {
public:
    static T& instance() {
        static Singleton* const holder = new Singleton;
        return holder->object;
    }

private:
    Singleton() { Detail::keepUntilUnload(this); }

    T object;
};

} // namespace Korvalune::Core
