#pragma once

#include "base/Types.h"
#include "platform/foundation/IPtr.h"

#include <array>
#include <bit>

// The rules of every interface:
// - An operation named create, make or load hands out a new reference, which the caller releases, or null.
// - A getter hands out a pointer that the object keeps; it stays valid while that object lives.
// - Arguments are borrowed for the call. An object that keeps one takes a reference of its own.
// - Each interface says which threads may use it. References may be taken and dropped, and interfaces queried, on any
//   thread.
// - `resultOk` is success and the other codes below name what failed; an operation that answers an object answers
//   null instead.
// - No exception leaves an operation: without memory it answers null or `resultOutOfMemory`.
// - The order of the operations is the order of the slots, which hosts are compiled against. It never changes.

namespace Korvalune {

enum ResultCode : int32 {
    resultNoInterface = -1,
    resultOk = 0,
    resultFalse = 1, ///< A negative answer that is not an error.
    resultInvalidArgument = 2,
    resultNotImplemented = 3,
    resultInternalError = 4, ///< The native object behind the call is missing.
    resultNotInitialized = 5,
    resultOutOfMemory = 6,
};

/// What `guarded` answers for an operation that returns a result code.
constexpr ResultCode outOfMemoryAnswer(ResultCode) {
    return resultOutOfMemory;
}

/// An interface or class id: four 32-bit words, each stored with its most significant byte first.
struct UidBytes {
    std::array<uint8, 16> bytes{};

    constexpr UidBytes() = default;
    constexpr UidBytes(uint32 w0, uint32 w1, uint32 w2, uint32 w3) {
        const uint32 words[] = {w0, w1, w2, w3};
        for (unsigned i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8>(words[i / 4] >> (24 - 8 * (i % 4)));
    }

    friend constexpr bool operator==(const UidBytes& a, const UidBytes& b) {
        struct Halves {
            uint64 first, second;
        };
        const auto x = std::bit_cast<Halves>(a.bytes);
        const auto y = std::bit_cast<Halves>(b.bytes);
        return x.first == y.first && x.second == y.second;
    }
};

static_assert(sizeof(UidBytes) == 16 && alignof(UidBytes) == 1);

/// The root of every interface. Its three operations may be called from any thread.
class FUnknown {
public:
    static constexpr UidBytes iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

    /// A hit stores the interface with a new reference. A miss stores null and answers `resultNoInterface`;
    /// a null `obj` answers `resultInvalidArgument`.
    virtual ResultCode queryInterface(const UidBytes& iid, void** obj) = 0;
    /// Answers the new count.
    virtual uint32 addRef() = 0;
    /// Answers the new count; at 0 the object is gone.
    virtual uint32 release() = 0;

protected:
    ~FUnknown() = default;
};

/// The object's `Interface`; empty when the object is null or does not offer it.
template <typename Interface, typename Object>
IPtr<Interface> query(Object* object) {
    void* found = nullptr;
    if (!object || object->queryInterface(Interface::iid, &found) != resultOk)
        return nullptr;
    return adopt(static_cast<Interface*>(found));
}

template <typename Interface, typename Object>
IPtr<Interface> query(const IPtr<Object>& object) {
    return query<Interface>(object.get());
}

} // namespace Korvalune
