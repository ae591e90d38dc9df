#pragma once

#include "base/FUnknownImpl.h"
#include "base/NonCopyable.h"

#include <atomic>

namespace Korvalune::Core {

/// A counted object of the kits, born with one reference and held through `IPtr`.
class IReference {
public:
    virtual ~IReference() = default;

    /// Answers the new count, or 0 when the object had no reference left.
    virtual uint32 retain() noexcept = 0;
    /// Answers the new count; at 0 the object is gone.
    virtual uint32 release() noexcept = 0;
    /// Called by the last release, while the object is still whole.
    virtual void onFinalRelease() noexcept = 0;
};

/// Counts for `Interface`. With a plain `int32` as the counter, the object belongs to one thread at a time.
template <typename Interface = IReference, typename Counter = std::atomic<int32>>
class ReferenceImpl : public Interface, NonCopyable {
public:
    uint32 retain() noexcept final {
        const auto count = static_cast<uint32>(++referenceCount);
        return count < 2 ? 0 : count;
    }

    uint32 release() noexcept final {
        // The count is not read again: once it is lowered, another thread may destroy the object.
        if (const int32 remaining = --referenceCount; remaining != 0)
            return static_cast<uint32>(remaining);
        destroy();
        return 0;
    }

    void onFinalRelease() noexcept override {}

private:
    [[gnu::noinline]] void destroy() noexcept {
        onFinalRelease();
        if constexpr (std::is_integral_v<Counter>)
            referenceCount = FUnknownImpl::kCountWhileDying;
        else
            referenceCount.store(FUnknownImpl::kCountWhileDying, std::memory_order_release);
        delete this;
    }

    Counter referenceCount{1};
};

} // namespace Korvalune::Core
