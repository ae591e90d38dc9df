#pragma once

#include "platform/foundation/Export.h"

#include <cstddef>
#include <type_traits>
#include <utility>

/// Any object of the platform layer.
using CFTypeRef = const void*;

/// Both accept null and may be called from any thread. `CFRetain` answers its argument.
KORVALUNE_C_API CFTypeRef CFRetain(CFTypeRef object);
KORVALUNE_C_API void CFRelease(CFTypeRef object);

/// Declares a platform type whose definition is private, so that `IPtr` counts it with `CFRetain` and `CFRelease`.
#define KORVALUNE_OPAQUE_HANDLE(Type)                                                                                  \
    struct Type;                                                                                                       \
    void markOpaqueHandle(const Type*)

namespace Korvalune {

template <typename T>
concept OpaqueHandle = requires(T* handle) {
    markOpaqueHandle(handle);
};

/// One counted reference to an interface, a kit object or a platform object; null when empty.
/// Made by `adopt` from a reference that the caller owns, or by `share` from a borrowed pointer.
template <typename T>
class IPtr {
public:
    constexpr IPtr() noexcept = default;
    constexpr IPtr(std::nullptr_t) noexcept {}
    IPtr(const IPtr& other) noexcept : object(retained(other.object)) {}
    IPtr(IPtr&& other) noexcept : object(other.detach()) {}

    template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    IPtr(IPtr<U> other) noexcept : object(other.detach()) {}

    ~IPtr() { reset(); }

    IPtr& operator=(IPtr other) noexcept {
        std::swap(object, other.object);
        return *this;
    }

    static IPtr adopt(T* owned) noexcept {
        IPtr result;
        result.object = owned;
        return result;
    }

    static IPtr share(T* borrowed) noexcept { return adopt(retained(borrowed)); }

    T* get() const noexcept { return object; }
    T* operator->() const noexcept { return object; }
    T& operator*() const noexcept { return *object; }
    explicit operator bool() const noexcept { return object != nullptr; }

    /// Hands the reference over to the caller.
    [[nodiscard]] T* detach() noexcept { return std::exchange(object, nullptr); }

    void reset() noexcept {
        if (T* old = detach()) {
            if constexpr (OpaqueHandle<T>)
                CFRelease(old);
            else
                old->release();
        }
    }

    friend bool operator==(const IPtr& a, const IPtr& b) noexcept { return a.object == b.object; }
    friend bool operator==(const IPtr& a, const T* b) noexcept { return a.object == b; }
    friend bool operator==(const IPtr& a, std::nullptr_t) noexcept { return !a.object; }

private:
    static T* retained(T* pointer) noexcept {
        if (pointer) {
            if constexpr (OpaqueHandle<T>)
                CFRetain(pointer);
            else if constexpr (requires { pointer->addRef(); })
                pointer->addRef();
            else
                pointer->retain();
        }
        return pointer;
    }

    T* object = nullptr;
};

/// Takes over the reference that a create, make or copy operation handed out.
template <typename T>
IPtr<T> adopt(T* owned) noexcept {
    return IPtr<T>::adopt(owned);
}

/// Takes a new reference on an object that somebody else keeps.
template <typename T>
IPtr<T> share(T* borrowed) noexcept {
    return IPtr<T>::share(borrowed);
}

/// A new object, held by the reference that it is born with.
template <typename T, typename... Arguments>
IPtr<T> makeOwned(Arguments&&... arguments) {
    return adopt(new T(std::forward<Arguments>(arguments)...));
}

} // namespace Korvalune
