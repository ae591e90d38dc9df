#pragma once

#include "base/FUnknown.h"

#include <atomic>
#include <type_traits>

// The base of every class that implements interfaces, the library's and a host's. An object is born with one
// reference, which `makeOwned` or `adopt` takes over; the last `release` deletes it. The count is atomic, so any thread
// may take and drop references. `queryInterface` answers as `FUnknown` says.

namespace Korvalune::FUnknownImpl {

/// The interfaces that a class derives from, in query order. The first also answers for `FUnknown`.
template <typename... Interfaces>
struct Directly {};

/// Bases of the direct interfaces that the class answers too.
template <typename... Interfaces>
struct Indirectly {};

/// The count of an object whose destruction has begun: references taken meanwhile cannot destroy it again.
constexpr int32 kCountWhileDying = -1000;

namespace Detail {

class RefCounted {
public:
    RefCounted() = default;
    RefCounted(const RefCounted&) = delete;
    RefCounted& operator=(const RefCounted&) = delete;
    virtual ~RefCounted() = default;

protected:
    /// Called by the last release, while the object is still whole.
    virtual void destroyInstance() {}

    uint32 countUp() noexcept { return static_cast<uint32>(++refCount); }

    uint32 countDown() noexcept {
        // The count is not read again: once it is lowered, another thread may destroy the object.
        if (const int32 remaining = --refCount; remaining != 0)
            return static_cast<uint32>(remaining);
        destroy();
        return 0;
    }

private:
    [[gnu::noinline]] void destroy() noexcept {
        destroyInstance();
        refCount = kCountWhileDying;
        delete this;
    }

    std::atomic<int32> refCount{1};
};

template <typename Base>
class QueryInterfaceEnd : public Base {
public:
    virtual ResultCode queryInterface(const UidBytes&, void** obj) {
        *obj = nullptr;
        return resultNoInterface;
    }
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;
};

using Root = QueryInterfaceEnd<RefCounted>;

/// The first of the candidates that is, or derives from, `Interface`.
template <typename Interface, typename First, typename... Rest>
auto* firstDerivedFrom() {
    if constexpr (std::is_base_of_v<Interface, First>)
        return static_cast<First*>(nullptr);
    else
        return firstDerivedFrom<Interface, Rest...>();
}

} // namespace Detail

/// Gives a class its interfaces, its count and its query order. `Base` is the root or another class built on this
/// template, whose interfaces are asked after the new ones.
template <typename Base, typename Direct, typename Indirect = Indirectly<>>
class ImplementsImpl;

template <typename Base, typename... Direct, typename... Indirect>
class ImplementsImpl<Base, Directly<Direct...>, Indirectly<Indirect...>> : public Base, public Direct... {
public:
    using Base::Base;

    ResultCode queryInterface(const UidBytes& id, void** obj) override {
        if (!obj)
            return resultInvalidArgument;
        if (offer<FUnknown>(id, obj) || (offer<Direct>(id, obj) || ...) || (offer<Indirect>(id, obj) || ...))
            return resultOk;
        return Base::queryInterface(id, obj);
    }

    uint32 addRef() override { return this->countUp(); }
    uint32 release() override { return this->countDown(); }

private:
    template <typename Interface>
    bool offer(const UidBytes& id, void** obj) {
        if (id != Interface::iid)
            return false;
        using Subobject = decltype(Detail::firstDerivedFrom<Interface, Direct...>());
        *obj = static_cast<Interface*>(static_cast<Subobject>(this));
        addRef();
        return true;
    }
};

/// The base of a class that extends no other.
template <typename Direct, typename Indirect = Indirectly<>>
using Implements = ImplementsImpl<Detail::Root, Direct, Indirect>;

} // namespace Korvalune::FUnknownImpl

namespace Korvalune {

using FUnknownImpl::Directly;
using FUnknownImpl::Implements;
using FUnknownImpl::ImplementsImpl;
using FUnknownImpl::Indirectly;

} // namespace Korvalune
